/*
 * Walks one component through creation, frames, copying and destruction, with its hooks writing to
 * a shared recorder.
 */
#include "support/SceneFixture.h"

#include "engine/core/Behaviour.h"

namespace {
TestSupport::Recorder rec;
class Probe : public Engine::Behaviour {
    ENGINE_COMPONENT(Probe, Engine::Behaviour)
public:
    std::string label;
protected:
    void OnCreate() override { rec.Add(label + ".create"); }
    void OnFirstRun() override { rec.Add(label + ".first"); }
    void OnFrame() override { rec.Add(label + ".frame"); }
};
ENGINE_REGISTER(Probe) { t.Field("label", &Probe::label); }

using Smoke = TestSupport::SceneFixture;
TEST_F(Smoke, Runs) {
    auto* o = scene.CreateObject("A");
    o->AddComponent<Probe>()->label = "a";
    Frames(2);
    // The create hook runs inside AddComponent, before the label is assigned, hence the bare
    // ".create". The first-run hook waits for the first frame and runs once.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{".create", "a.first", "a.frame", "a.frame"}));
    auto* copy = scene.Instantiate(*o, nullptr);
    EXPECT_EQ(copy->Name(), "A (Copy)");
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "a");
    Engine::Handle<Engine::SceneObject> h(copy);
    scene.DestroyImmediate(copy);
    EXPECT_FALSE(h);
    Frames(1);
}
} // namespace
