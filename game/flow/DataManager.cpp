/*
 * Reads and writes the player's progress, and groups writes that must reach the disk together. A
 * hold opens a store batch, and the level advance, quitting or destruction closes it; `_holding`
 * records that one EndBatch is still owed.
 */
#include "game/flow/DataManager.h"

#include "engine/platform/PreferenceStore.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"

#include <algorithm>

namespace Korvel {

ENGINE_REGISTER(DataManager) {
    t.Order(-1);
}

int DataManager::NextLevel() {
    const int next = GetLevel() + 1;
    SetInt(LEVEL, next);
    // Released only after the level is set, so the new level belongs to the held batch.
    ReleaseHold();
    return next;
}

void DataManager::HoldUntilNextLevel() {
    if (_holding)
        return;
    if (Engine::PreferenceStore* store = Store()) {
        store->BeginBatch();
        // Set only when a batch was opened: without a store nothing is owed, and a later call can
        // try again.
        _holding = true;
    }
}

void DataManager::ReleaseHold() {
    if (!_holding)
        return;
    _holding = false;
    if (Engine::PreferenceStore* store = Store())
        store->EndBatch();
}

void DataManager::OnQuit() {
    ADataManager::OnQuit();
    // Only the finish holds: the hero is past the line, and nothing can take away the win it was waiting for.
    if (_holding)
        NextLevel();
}

void DataManager::OnDestroyed() {
    // Closes the batch before the base class tears down, without advancing the level.
    ReleaseHold();
    ADataManager::OnDestroyed();
}

void DataManager::AddCharacterUnlock(float delta, const std::string& label) {
    Engine::PreferenceStore* store = Store();
    if (store)
        store->BeginBatch();
    AddCharacterUnlock(delta);
    // A stored 0.75 plus 0.25 gives 1, which unlocks and selects the label.
    if (GetCharacterUnlock() >= 1 && !label.empty()) {
        UnlockCharacter(label);
        SetCharacter(label);
    }
    if (store)
        store->EndBatch();
}

int DataManager::PrevLevel() {
    // At level 1 this is max(0, 1), so 1 is stored again.
    const int prev = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, prev);
    return prev;
}

std::string DataManager::FirstCharacterLabel() const {
    const ResourcesManager* catalogue = resourcesManager();
    if (!catalogue || catalogue->characters.empty() || !catalogue->characters.front())
        return {};
    return catalogue->characters.front()->label;
}

std::string DataManager::GetCharacter() const {
    return GetString(CHARACTER, FirstCharacterLabel());
}

bool DataManager::IsUnlockCharacter(const std::string& label) {
    UnlockCharacter(FirstCharacterLabel());
    return GetInt(CHARACTER + label, 0) == 1;
}

} // namespace Korvel
