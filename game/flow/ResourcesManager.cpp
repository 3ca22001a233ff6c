/*
 * Loads the playable characters at creation and answers which course or character to use. The
 * stored level picks the course and the stored label picks the character, both read through the
 * data manager at each call. The two lock searches walk the same character list and differ only in
 * its order.
 */
#include "game/flow/ResourcesManager.h"

#include "engine/platform/Random.h"
#include "foundation/ZoArrayExtensions.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"

namespace Korvel {

ENGINE_REGISTER(ResourcesManager) {
    t.Order(-1).Field("maps3Upgrade", &ResourcesManager::maps3Upgrade);
}

void ResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    // GetMap reads this copy, so changing maps3Upgrade after creation has no effect on it.
    _maps = maps3Upgrade;
    // A skin that cannot be drawn or animated ends the series here rather than at the shop's window.
    characters = LoadIterator<Character>("Skins/Skin", 0, [](const Character& c, const std::string& resource) {
        std::string error;
        if (c.CheckSkin(error))
            return true;
        Engine::Log::Error(resource + ".json: the skin is refused: " + error);
        return false;
    });
}

Engine::TemplateAsset* ResourcesManager::GetMap() {
    if (_maps.empty())
        return nullptr;
    const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
    const int n = static_cast<int>(_maps.size());
    // Levels count from 1 and the list from 0: with 5 templates, level 5 takes index 4, while
    // level 6 gives index 5 and falls through to the random draw.
    const int i = level - 1;
    if (i >= 0 && i < n)
        return _maps[static_cast<size_t>(i)].get();
    return _maps[static_cast<size_t>(Engine::Random::Global().Range(0, n))].get();
}

Character* ResourcesManager::GetCharacter() {
    if (characters.empty())
        return nullptr;
    const std::string label = dataManager() ? dataManager()->GetCharacter() : std::string();
    for (Character* c : characters)
        if (c->label == label)
            return c;
    return characters.front();
}

Character* ResourcesManager::GetCharacterFirstLock() {
    DataManager* data = dataManager();
    // Without a data manager no character counts as locked, so the result is nullptr. Each query
    // also stores the first character's unlock, so this search can write to the store.
    for (Character* c : characters)
        if (data && !data->IsUnlockCharacter(c->label))
            return c;
    return nullptr;
}

Character* ResourcesManager::GetCharacterRandomLock() {
    DataManager* data = dataManager();
    for (Character* c : ZoArrayExtensions::Random(characters))
        if (data && !data->IsUnlockCharacter(c->label))
            return c;
    return nullptr;
}

} // namespace Korvel
