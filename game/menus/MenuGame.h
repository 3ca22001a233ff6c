#pragma once

#include "engine/core/Object.h"
#include "engine/platform/Sprite.h"
#include "engine/ui/UiEventReceiver.h"
#include "game/flow/AMenu.h"

#include <functional>
#include <vector>

namespace Engine {
class AnimationController;
class Button;
class EventTrigger;
class Image;
class SceneObject;
class Slider;
} // namespace Engine

namespace Korvel {

/// The in-game screen: the time gauge that is the run's one control (press to stop time and drag to pose the
/// course, release to let it flow), the time-state icon, the rewind effect, back and skip, and the key row.
class MenuGame : public AMenu {
    ENGINE_COMPONENT(MenuGame, AMenu)
public:
    Engine::Handle<Engine::Button> bBack;
    Engine::Handle<Engine::Button> bSkip;
    std::vector<Engine::AssetRef<Engine::Sprite>> RewindDirection; ///< 0 dragged forward, 1 dragged backward
    std::vector<Engine::AssetRef<Engine::Sprite>> StateTimeline;   ///< 0 time flows, 1 time stopped
    std::vector<Engine::AssetRef<Engine::Sprite>> imgKey;          ///< 0 an empty key slot, 1 a key
    Engine::Handle<Engine::Image> state;                           ///< the time-state icon
    std::vector<Engine::Handle<Engine::Image>> key;                ///< the three key slots
    Engine::Handle<Engine::SceneObject> GroupKey;                  ///< the row of key slots
    Engine::Handle<Engine::SceneObject> sliderTime;                ///< the time gauge's object

    Engine::Handle<Engine::Slider> Gauge; ///< the time gauge, 0..1; taken at the first run
    int nbKey = 0;                        ///< keys collected, 0..3

    /// Time stops: the hero crawls and the gauge poses the course (a press of the gauge or of the screen).
    void HandlePress();
    /// Time flows again.
    void HandleUp();
    /// Attaches HandlePress to the gauge's press and HandleUp to its release, the first time only.
    void SettingEventsHandle();
    /// Adds to `objectEvent` an entry for events of kind `x` that calls `y`.
    void SettingsEvent(Engine::UiEventKind x, std::function<void()> y, Engine::EventTrigger& objectEvent);
    /// Moves the gauge on by itself, a full gauge in 14 s, unless the hero has StopTime; at the end of each frame.
    void AnimationHandle();
    /// Fades the rewind traces by the strength of the rewind effect.
    void AppearDisappearTraits();
    /// Sets a bool of the rewind effect's controller while that controller is active and enabled.
    void AnimatorSetBool(const std::string& name, bool active);
    /// The time-state icon's pop-in.
    void HandleAnimation();
    void PickupKey();
    void LoseKey();
    void ResetKey();

    /// Seconds for the gauge to move on from 0 to 1 by itself.
    static constexpr float GAUGE_SECONDS = 14.0f;

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    Engine::Handle<Engine::SceneObject> _rewindEffect;
    Engine::Handle<Engine::AnimationController> _animRewind;
    Engine::Handle<Engine::Image> _imgRewindDirection;
    float _t = 0;
    bool _takeKey = false;
    bool _eventsSet = false;
};

} // namespace Korvel
