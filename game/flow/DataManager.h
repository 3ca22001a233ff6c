#pragma once

#include "foundation/ADataManager.h"

#include <string>

namespace Korvel {

/// The player's progress between launches: level, coins, selected and unlocked characters, unlock progress.
/// Stored keys (a persisted format): PSEUDO1, LEVEL1, CHARACTER1, CHARACTERUNLOCK1, COINS1, "CHARACTER" + label + "1".
class DataManager : public ADataManager {
    ENGINE_COMPONENT(DataManager, ADataManager)
public:
    static constexpr const char* PSEUDO = "PSEUDO";
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* CHARACTER = "CHARACTER";
    static constexpr const char* CHARACTERUNLOCK = "CHARACTERUNLOCK";
    static constexpr const char* COINS = "COINS";
    static constexpr int DEFAULT_VALUE = 0;
    static constexpr int DEFAULT_LEVEL = 1;

    DataManager() : ADataManager("", 1) {}

    int GetCoins() const { return GetInt(COINS, DEFAULT_VALUE); }
    void SetCoins(int value) { SetInt(COINS, value); }
    /// The current level, counted from 1.
    int GetLevel() const { return GetInt(LEVEL, DEFAULT_LEVEL); }
    /// Stores and returns the level + 1; ends a hold (HoldUntilNextLevel).
    int NextLevel();
    /// Holds every write from now on back from the disk until the next level advance, so that a won course's coins
    /// and its level reach it together: a crash in between keeps neither, and the course is played again from the
    /// balance it started with. Quitting in between advances the level at once. A second call adds nothing.
    void HoldUntilNextLevel();
    /// Stores and returns max(level − 1, 1).
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    /// The selected character's label; by default the catalogue's first character.
    std::string GetCharacter() const;
    void SetCharacter(const std::string& label) { SetString(CHARACTER, label); }
    void UnlockCharacter(const std::string& label) { SetInt(CHARACTER + label, 1); }
    /// Unlocks the catalogue's first character (every call), then tells whether `label` is unlocked.
    bool IsUnlockCharacter(const std::string& label);
    float GetCharacterUnlock() const { return GetFloat(CHARACTERUNLOCK, 0.0f); }
    void AddCharacterUnlock(float delta) { SetFloat(CHARACTERUNLOCK, GetCharacterUnlock() + delta); }
    /// Adds to the unlock progress; when that completes it, unlocks and selects `label` in the same write, so that
    /// no store ever holds a full gauge without its character (the next win would empty it and lose the character).
    void AddCharacterUnlock(float delta, const std::string& label);
    void ResetCharacterUnlock() { SetFloat(CHARACTERUNLOCK, 0.0f); }

protected:
    void OnQuit() override;
    void OnDestroyed() override;

private:
    std::string FirstCharacterLabel() const;
    void ReleaseHold();

    bool _holding = false;
};

} // namespace Korvel
