#pragma once

#include "engine/anim/AnimationController.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "framework/ads/AdsManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "support/GameFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace InGame {

/// The simulated ad network with its outcomes set by the test, for the game's screens: installed with a key the ad
/// manager takes, drawn in the scene, which polls it. No ad of a kind is ready until a test says one is loaded,
/// and then one is whenever no ad is up; a shown ad stays up until Close, a rewarded ad ending watched through or
/// closed before its reward as `watchedThrough` says.
class ScriptedAds {
public:
    using Format = Engine::AdMediationSdk::Format;

    ScriptedAds(Engine::Scene& scene, TestSupport::ProcessState& process) : _scene(scene) {
        process.Keep(Korvel::Tessel::AdsManager::SDK_KEY);
        Korvel::Tessel::AdsManager::SDK_KEY = std::string(Korvel::Tessel::AdsManager::SDK_KEY_LENGTH, 'k');
        network.settings.rewardedSeconds = 3600; // rewarded only when a test says it was watched through
        network.Script(Format::Interstitial, false);
        network.Script(Format::Rewarded, false);
        network.Attach(scene);
    }

    void SetLoaded(Format format, bool loaded) { network.Script(format, loaded); }
    bool Showing() const { return network.Showing().has_value(); }
    /// Closes the ad that is up, as its close button does, and runs the frame in which the game hears it.
    void Close() {
        if (watchedThrough)
            network.Finish();
        network.Close();
        _scene.Frame(1.0 / 60.0);
    }
    /// What the game was told of the ads it asked to show: "rewarded displayed", "rewarded rewardReceived",
    /// "rewarded hidden", ...
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const std::string& line : network.Log()) {
            std::istringstream words(line);
            std::string what, format, kind;
            words >> what >> format >> kind;
            if (what == "event" &&
                (kind == "displayed" || kind == "displayFailed" || kind == "rewardReceived" || kind == "hidden"))
                shown.push_back(format + " " + kind);
        }
        return shown;
    }

    bool watchedThrough = true;
    Engine::SimulatedAdNetwork network{Engine::SimulatedAdNetwork::Settings::Instant()};
    Engine::ScopedService<Engine::AdMediationSdk> service{&network};

private:
    Engine::Scene& _scene;
};

/// The game's own main scene on the reference screen, at Home after the first frame, with input going through the
/// queue as a finger's would.
class InGameFixture : public TestSupport::GameFixture {
public:
    InGameFixture() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}
    void SetUp() override {
        LoadScene("Scenes/Main.json");
        Frames(1);
    }

    Korvel::Game* game() { return Korvel::ZOBehaviour::GAME.Get(); }
    Korvel::Player* hero() { return Korvel::ZOBehaviour::PLAYER.Get(); }
    Korvel::MenuGame* screen() { return game()->menuGame.Get(); }
    Engine::Slider* gauge() { return screen()->Gauge.Get(); }
    Engine::InputQueue& queue() { return scene.System<Engine::InputSystem>().Queue(); }

    /// The centre of a UI object, in screen pixels.
    Engine::Vec2 Centre(const std::string& path) {
        const auto corners = scene.Find(path)->GetComponent<Engine::UiRect>()->Corners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    /// The screen pixel of a gauge value: the handle's travel, at the gauge's height.
    Engine::Vec2 GaugeAt(float value) {
        const auto corners =
            scene.Find("Game/Canvas/MenuGame/sliderTime/HandleArea")->GetComponent<Engine::UiRect>()->Corners();
        return {corners[0].x + (corners[3].x - corners[0].x) * value, corners[0].y};
    }
    void Down(Engine::Vec2 p) {
        queue().PointerDown(1, p);
        Frames(1);
    }
    void Move(Engine::Vec2 p) {
        queue().PointerMove(1, p);
        Frames(1);
    }
    void Up(Engine::Vec2 p) {
        queue().PointerUp(1, p);
        Frames(1);
    }
    void Tap(const std::string& path) {
        queue().PointerDown(1, Centre(path));
        queue().PointerUp(1, Centre(path));
        Frames(1);
    }
    /// Play on the home screen (no ad is ready, so the game enters Playing at once); from the second level on, the
    /// bonus offer's decline button once it shows.
    void Play() {
        if (scene.Find("Game/Canvas/MenuHome/bPlay")->ActiveSelf()) {
            Tap("Game/Canvas/MenuHome/bPlay");
        } else {
            RunFor(1.6);
            Tap("Game/Canvas/MenuHome/bNo");
        }
        ASSERT_EQ(game()->state(), Korvel::Game::States::Playing);
    }
    /// Takes the hero's body away, so that it stays where it is and no contact ends the run.
    void HoldTheHeroStill() { scene.DestroyImmediate(hero()->rb.Get()); }

    const Engine::Sprite* StateIcon() { return screen()->state->sprite.get(); }
    const Engine::Sprite* Arrow() {
        return scene.Find("Game/Canvas/MenuGame/RewindEffect/Arrow")->GetComponent<Engine::Image>()->sprite.get();
    }
    bool Rewinding() {
        return scene.Find("Game/Canvas/MenuGame/RewindEffect/Arrow")
            ->GetComponent<Engine::AnimationController>()
            ->GetBool("Rewind");
    }
    /// The opacity of the first streak of the rewind effect.
    float TraceAlpha() {
        return scene.Find("Game/Canvas/MenuGame/RewindEffect/Trace1")->GetComponent<Engine::Image>()->color.a;
    }
};

} // namespace InGame
