/*
 * Feeds the engine one faulty piece of content after another and checks that each gives a single
 * log line while frames go on. A table holds the cases; its loop builds a fresh object with a
 * Receiver, lets the case do its damage, runs more frames and then counts log lines, frames and
 * calls. Cases about clips use EventClip, and those about JSON load through a resources manager on
 * an object of their own.
 */
#include "engine/anim/ClipPlayer.h"
#include "foundation/AResourcesManager.h"
#include "support/AnimFixture.h"
#include "support/GameFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// Answers clip events and timed calls, and counts the frames it sees: the game is still running while it counts.
class Receiver : public Engine::Behaviour {
    ENGINE_COMPONENT(Receiver, Engine::Behaviour)
public:
    // Arguments that reached Tick. It stays empty in these cases: an argument that does not fit
    // stops the call instead of arriving as some default.
    std::vector<int> ticks;
    int frames = 0;
    void Tick(int n) { ticks.push_back(n); }

protected:
    void OnFrame() override { ++frames; }
};
// Clip events and timed calls look methods up by text, so Tick has to be listed here. "Tock" is
// not, and two cases depend on that.
ENGINE_REGISTER(Receiver) {
    t.Method("Tick", &Receiver::Tick);
}

using ContentErrors = TestSupport::GameFixture;

// A clip whose one event, at its start, calls `method` with `argument`.
std::shared_ptr<Engine::AnimationClip> EventClip(const std::string& method, const std::string& argument) {
    // The argument is pasted in as raw JSON, so a string must bring its own quotes: "\"seven\""
    // makes a string, "1" a number.
    return TestSupport::Clip(R"({"name": "Beat", "length": 1, "curves": [], "events": [{"time": 0, "method": ")" +
                             method + R"(", "argument": )" + argument + "}]}");
}

// Each bad piece of content gives its one log line, and the game goes on.
TEST_F(ContentErrors, EachIsLoggedOnceAndTheGameGoesOn) {
    // act causes the fault; level and line say what the log must then hold exactly once.
    const struct {
        const char* name;
        std::function<void(ContentErrors&, Engine::SceneObject&)> act;
        Engine::LogLevel level;
        std::string line;
    } cases[] = {
        {"a clip event's argument of the wrong type",
         [](ContentErrors&, Engine::SceneObject& part) {
             auto* player = part.AddComponent<Engine::ClipPlayer>();
             // The clip goes in before Play, which looks it up by the name inside the JSON,
             // "Beat".
             player->clips.push_back(EventClip("Tick", "\"seven\""));
             player->Play("Beat");
         },
         Engine::LogLevel::Error, "animation event on 'Part': Receiver.Tick: the argument \"seven\" does not fit"},
        {"a clip event that no behaviour answers",
         [](ContentErrors&, Engine::SceneObject& part) {
             auto* player = part.AddComponent<Engine::ClipPlayer>();
             player->clips.push_back(EventClip("Tock", "1"));
             player->Play("Beat");
         },
         Engine::LogLevel::Warning, "no behaviour of the object answers the event 'Tock'"},
        {"a timed call of an unknown method",
         [](ContentErrors&, Engine::SceneObject& part) { part.GetComponent<Receiver>()->Invoke("Tock", 0.1f); },
         Engine::LogLevel::Error, "timed call: Receiver has no method 'Tock'"},
        {"malformed JSON",
         [](ContentErrors& f, Engine::SceneObject&) {
             // The loader reports twice over: the caller gets null and a reason that names the
             // path, and the log gets its own line.
             std::string error;
             auto* loader = f.scene.CreateObject("Loader")->AddComponent<Korvel::AResourcesManager>();
             EXPECT_EQ(loader->LoadJson<Engine::Json>("Texts/Broken", &error), nullptr);
             EXPECT_NE(error.find("Texts/Broken: "), std::string::npos) << error;
         },
         Engine::LogLevel::Error, "[ JSON: Texts/Broken cannot be read"},
        {"JSON of the wrong shape",
         [](ContentErrors& f, Engine::SceneObject&) {
             // The text is valid JSON but no array of ints. The second load succeeds and so must
             // add no line, or the count of one would fail.
             auto* loader = f.scene.CreateObject("Loader")->AddComponent<Korvel::AResourcesManager>();
             EXPECT_EQ(loader->LoadJson<std::vector<int>>("Texts/Record"), nullptr);
             EXPECT_NE(loader->LoadJson<Engine::Json>("Texts/Record"), nullptr) << "the same text read as what it is";
         },
         Engine::LogLevel::Error, "[ JSON: Texts/Record cannot be read"},
        {"a missing asset",
         [](ContentErrors& f, Engine::SceneObject&) {
             std::string error;
             auto* loader = f.scene.CreateObject("Loader")->AddComponent<Korvel::AResourcesManager>();
             EXPECT_EQ(loader->LoadJson<Engine::Json>("Texts/Nowhere", &error), nullptr);
             EXPECT_EQ(error, "Texts/Nowhere not found");
         },
         Engine::LogLevel::Info, "[ JSON: Texts/Nowhere not found !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a line left by an earlier one is not counted.
        log.Sink().Clear();
        Engine::SceneObject* part = scene.CreateObject("Part");
        auto* receiver = part->AddComponent<Receiver>();
        // A frame before the fault lets the Receiver count once while all is well.
        Frames(1);
        c.act(*this, *part);
        Frames(30);
        EXPECT_EQ(log.Count(c.level, c.line), 1);
        // One frame before the fault and 30 after it; a lower number would mean that the fault
        // stopped the behaviour.
        EXPECT_EQ(receiver->frames, 31) << "the game still runs";
        EXPECT_TRUE(receiver->ticks.empty());
        scene.DestroyImmediate(part);
        // Just the JSON cases make a Loader. It is removed so that the next case does not leave
        // two objects of that name.
        if (Engine::SceneObject* loader = scene.Find("Loader"))
            scene.DestroyImmediate(loader);
    }
}

} // namespace
