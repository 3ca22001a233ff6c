#pragma once

#include "engine/anim/AnimationController.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "support/GameFixture.h"

#include <string>

namespace InGame {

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
