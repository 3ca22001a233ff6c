#include "Probes.h"

namespace {

using Engine::HOOK_END_OF_FRAME;
using Engine::HOOK_FRAME;
using Engine::HOOK_PHYSICS;

/// Counts, per class of the chain below, how often its OnFrame ran.
struct ChainCounts {
    int middle = 0, leaf = 0;
};
ChainCounts& Counts() {
    static ChainCounts counts;
    return counts;
}

/// The root of the chain overrides nothing.
class ChainRoot : public Engine::Behaviour {
    ENGINE_COMPONENT(ChainRoot, Engine::Behaviour)
};
class ChainMiddle : public ChainRoot {
    ENGINE_COMPONENT(ChainMiddle, ChainRoot)
protected:
    void OnFrame() override {
        Super::OnFrame();
        ++Counts().middle;
    }
};
class ChainLeaf : public ChainMiddle {
    ENGINE_COMPONENT(ChainLeaf, ChainMiddle)
protected:
    void OnFrame() override {
        Super::OnFrame();
        ++Counts().leaf;
    }
};
/// Overrides only its physics step, privately.
class StepOnly : public Engine::Behaviour {
    ENGINE_COMPONENT(StepOnly, Engine::Behaviour)
    void OnPhysicsStep() override {}
};
ENGINE_REGISTER(ChainRoot) {}
ENGINE_REGISTER(ChainMiddle) {}
ENGINE_REGISTER(ChainLeaf) {}
ENGINE_REGISTER(StepOnly) {}

using Hooks = CoreTest::CoreFixture;

TEST_F(Hooks, AreFoundFromTheTypeSoCallingTheBaseIsHarmless) {
    Counts() = {};
    scene.CreateObject("leaf")->AddComponent<ChainLeaf>();
    scene.CreateObject("middle")->AddComponent<ChainMiddle>();
    Frames(10);
    // The leaf's frame calls the middle's through Super, so the middle's count has both objects' frames.
    EXPECT_EQ(Counts().leaf, 10);
    EXPECT_EQ(Counts().middle, 20);
}

TEST_F(Hooks, OnlyTheOverriddenOnesAreRegistered) {
    const struct {
        const Engine::TypeInfo& type;
        uint8_t hooks;
    } cases[] = {
        {Engine::Behaviour::StaticType(), 0},
        {CoreTest::Quiet::StaticType(), 0},
        {ChainRoot::StaticType(), 0},
        {ChainMiddle::StaticType(), HOOK_FRAME},
        {ChainLeaf::StaticType(), HOOK_FRAME},
        {StepOnly::StaticType(), HOOK_PHYSICS},
        {CoreTest::Probe::StaticType(), HOOK_FRAME | HOOK_END_OF_FRAME | HOOK_PHYSICS},
        {CoreTest::LateProbe::StaticType(), HOOK_FRAME | HOOK_END_OF_FRAME | HOOK_PHYSICS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type.Hooks(), c.hooks) << c.type.Name();
}

} // namespace
