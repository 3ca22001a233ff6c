#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Scene;
class SceneObject;
class SimulatedAdNetwork;
class Sprite;
class Text;
class Image;

/// Polls the simulated ad network at the start of each frame's per-frame phase, before any game behaviour, so that
/// its events reach the game as a real SDK's callbacks would. Made by SimulatedAdScreens on its root object.
class AdNetworkPump : public Behaviour {
    ENGINE_COMPONENT(AdNetworkPump, Behaviour)
public:
    SimulatedAdNetwork* network = nullptr; ///< not owned; the network destroys this object before it goes

protected:
    void OnFrame() override;
};

/// The simulated ad network's drawing: the UI objects of its ads in one scene, under a top-level object
/// "AdNetwork" (persistent, a canvas above every other). A full-screen ad is "AdNetwork/Interstitial" or
/// "AdNetwork/Rewarded": the house ad filling the screen, its "Ad" (a button: tapping it is a click), its countdown
/// "Timer", and its close button "bClose", shown once the countdown allows. A rewarded ad adds "RewardLabel"
/// (the seconds to the reward) and a "Progress" bar. The banner is "AdNetwork/Banner", a strip at the bottom (or
/// top) of the screen. Owned by the network; main thread only.
class SimulatedAdScreens {
public:
    static constexpr const char* ROOT = "AdNetwork";
    /// Above every canvas of the game.
    static constexpr int SORT_ORDER = 1000;
    /// Canvas units of the banner strip's height on the reference screen.
    static constexpr float BANNER_HEIGHT = 170;

    SimulatedAdScreens(SimulatedAdNetwork& network, Scene& scene);
    /// Destroys the objects when the scene still has them.
    ~SimulatedAdScreens();
    SimulatedAdScreens(const SimulatedAdScreens&) = delete;
    SimulatedAdScreens& operator=(const SimulatedAdScreens&) = delete;

    /// The scene drawn into, or nullptr once its objects are gone (the scene quit).
    Scene* GetScene() const;
    /// Makes the objects show what the network shows now: builds or takes away the full-screen ad and the banner,
    /// and moves the countdown, the reward label and the progress bar on.
    void Refresh();

private:
    struct FullScreen {
        Handle<SceneObject> object, timer, close;
        Handle<Text> timerLabel, rewardLabel;
        Handle<Image> progress;
        double start = -1; ///< the showing it was built for
    };
    SceneObject* BuildFullScreen();
    SceneObject* BuildBanner();
    void TakeAway(Handle<SceneObject>& object);
    std::shared_ptr<Sprite> LoadSprite(const std::string& path);

    SimulatedAdNetwork& _network;
    Handle<SceneObject> _root;
    FullScreen _full;
    Handle<SceneObject> _banner;
    size_t _bannerHouse = 0;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
};

} // namespace Engine
