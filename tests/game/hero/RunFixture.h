#pragma once

#include "engine/anim/AnimationController.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "support/GameFixture.h"
#include "support/RunSceneDocument.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace TestSupport {

/// The game's content with one plain test course beside it: a long ground, the hero from its template at the
/// origin, a camera rig with its shake, and one part that a clip slides across the lane as the gauge moves.
inline const std::string& RunContent() {
    /// The folder, removed when the program ends.
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder root{[] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("hd-run-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        auto write = [&](const std::string& resource, const std::string& text) {
            fs::create_directories((dir / resource).parent_path());
            std::ofstream(dir / (resource + ".json")) << text;
        };
        write("Tests/Slide", R"({"length": 2, "curves": [{"path": "", "property": "position",
            "keys": [{"time": 0, "value": [-3, 0.5, 20]}, {"time": 2, "value": [3, 0.5, 20]}]}]})");
        write("Levels/TestCourse", R"({"object": {"name": "TestCourse",
            "components": [{"type": "Map", "fields": {"anim": [{"ref": "slider"}], "nameAnim": ["Slide"]}}],
            "children": [
              {"name": "Ground", "position": [0, -0.5, 100], "scale": [20, 1, 400],
               "components": [{"type": "BoxCollider"}]},
              {"template": "Hero/Player", "name": "Player"},
              {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}}],
               "children": [{"name": "Camera", "components": [{"type": "Camera", "id": "cam", "fields": {"fieldOfView": 60}},
                                                               {"type": "CameraShake"}]}]},
              {"name": "Mover", "position": [-3, 0.5, 20],
               "components": [{"type": "ClipPlayer", "id": "slider", "fields": {"clips": ["Tests/Slide"], "playOnStart": false}}]}
            ]}})");
        return dir.string();
    }()};
    return root.path;
}

/// A game with the in-game screen's gauge and the test course built on entering Home.
class RunFixture : public GameFixture {
public:
    RunFixture() : GameFixture(RunContent()) {
        const Engine::Json doc = RunSceneDocument("Levels/TestCourse");
        std::string error;
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "run", &resources, false, error)) << error;
        Frames(2);
    }

    Korvel::Game& TheGame() { return *Korvel::ZOBehaviour::GAME.Get(); }
    Korvel::Player& Hero() { return *Korvel::ZOBehaviour::PLAYER.Get(); }
    Korvel::MenuGame& Screen() { return *TheGame().menuGame.Get(); }
    Engine::Slider& Gauge() { return *Screen().Gauge.Get(); }
    Engine::RigidBody& Body() { return *Hero().rb.Get(); }
    Engine::AnimationController& Anim() { return *Hero().heroAnim.Get(); }

    void Play() {
        TheGame().SetState(Korvel::Game::States::Playing);
        Frames(1);
    }
    /// Seconds of game time as whole frames of the fixture.
    static int FramesIn(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
};

} // namespace TestSupport
