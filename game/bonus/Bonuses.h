#pragma once

#include "game/bonus/BonusManager.h"

#include <array>
#include <string>
#include <vector>

namespace Engine {
class Button;
class SceneObject;
} // namespace Engine

namespace Korvel {

class BonusActivation;

/// The pre-level offer on the home screen: two bonus buttons drawn by weight, each bought with a rewarded ad, a
/// decline button that fades in after a moment, and the Play button once something is bought. A purchase serves
/// two levels: the reset after the bought level keeps it, the one after that clears it.
class Bonuses : public ZOBehaviour {
    ENGINE_COMPONENT(Bonuses, ZOBehaviour)
public:
    /// Seconds of game time before the decline button fades in, and the length of each fade-in.
    static constexpr float NO_DELAY = 1.5f;
    static constexpr float FADE_SECONDS = 1.5f;

    std::vector<Engine::Handle<BonusActivation>> _bonusInfos; ///< the offer data of each button of _bValidate
    std::vector<Engine::Handle<Engine::Button>> _bValidate;   ///< the bonus buttons under bParent, in order
    bool _bonusActive = false;                                ///< something was bought in the current offer
    int _currentTimeBonusActive = 0;                          ///< resets that found a purchase
    std::array<int, 2> bonusIndexes{0, 0};                    ///< the button shown in slot 0 and in slot 1
    Engine::Handle<Engine::Button> bNo;
    Engine::Handle<Engine::Button> bPlay;
    Engine::Handle<Engine::SceneObject> bParent;

    /// Called on each entry into Home, before the home menu decides whether to offer.
    void Reset();
    /// Chooses `prevBonus` again unless it is None.
    void ActivateLastBonus(BonusManager::Bonus prevBonus);
    /// A new offer: two buttons, the decline button after NO_DELAY.
    void Activate();
    /// A button index drawn by the buttons' weights.
    int SelectIndex();
    /// The index that `draw` (in [0, the weights' sum)) picks: the first whose running total reaches it, so the
    /// first index wins one draw more than its weight and the last one fewer; 0 when there are no weights.
    static int PickByWeight(const std::vector<int>& weights, int draw);
    void SelectTwoBonuses();
    /// Shows button `bonusIndex` (modulo the count) in `activatedBonus` (slot 0 or 1), drawing again while it is
    /// slot 0's button or a bonus the course excludes.
    void EnableBonus(int activatedBonus, int bonusIndex);
    /// Fades the decline button in.
    void ActivateNo();
    /// Fades the Play button in.
    void ActivatePlay();
    /// Fades a button in: its text to opaque white, its image to opaque green.
    void Activate(Engine::Button& button);

    /// The bonuses of the two slots' buttons, "None" for an empty slot (for the state dump).
    std::vector<std::string> Offered() const;
    bool BonusActive() const { return _bonusActive; }
    int CurrentTimeBonusActive() const { return _currentTimeBonusActive; }

protected:
    void OnCreate() override;

private:
    void FindButtons();
    void Grant(int slot);
    bool Excluded(int index) const;

    bool _found = false;
};

} // namespace Korvel
