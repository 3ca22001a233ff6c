#pragma once

#include "engine/core/Object.h"
#include "game/flow/AMenu.h"

#include <string>

namespace Engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace Engine

namespace Korvel {

/// The win screen: every win fills the gauge of the first locked character by a fifth, a watched rewarded ad by
/// two fifths more, and a full gauge unlocks and selects that character; the exit goes home after an interstitial.
class MenuWin : public AMenu {
    ENGINE_COMPONENT(MenuWin, AMenu)
public:
    /// Unlock progress of one win; a watched reward adds twice as much.
    static constexpr float ADD = 0.2f;
    /// Seconds the gauge takes to fill up to the new progress.
    static constexpr float FILL_SECONDS = 3.0f;
    /// The exit's two labels (translation keys).
    static constexpr const char* NO_THANKS = "NO THANKS";
    static constexpr const char* NEXT = "NEXT";

    Engine::Handle<Engine::Button> bReward;
    Engine::Handle<Engine::Button> bNoThanks;      ///< its label is a text on its own object
    Engine::Handle<Engine::SceneObject> character; ///< the unlock gauge group
    Engine::Handle<Engine::Image> iFillBack;       ///< the portrait behind the fill
    Engine::Handle<Engine::Image> iFill;           ///< the portrait filled to the progress
    Engine::Handle<Engine::Text> tFill;            ///< the gauge's percentage
    Engine::Handle<Engine::Image> characterAllUnlock;
    Engine::Handle<Engine::Text> tGold; ///< the coin counter; its parent is hidden at the first run
    int timePrice = 1;                  ///< seconds of the coin counter's count-up
    float timeAnimation = 1;            ///< progress of the count-up, 0..1; 1 is at rest

    void Display() override;
    /// Adds `nbCoins` to the stored balance and counts the counter up to it from the old balance.
    void WinCoins(int nbCoins);
    /// Shows the stored balance.
    void UpdateCoin();

    /// The reward ad of this visit has been watched.
    bool AlreadyRewarded() const { return _alreadyRewarded; }

protected:
    /// Centres the reward button, hides the coin counter and binds the buttons; once per launch.
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void UnlockCharacter(float value);
    void FillDone();
    void Reward();
    void ReturnHome();
    void SetExitLabel(const std::string& key);

    bool _alreadyRewarded = false;
    int _initPrice = 0;
    float _valuePrice = 0;
};

} // namespace Korvel
