/*
 * Checks what a copy of an object tree keeps, what it redirects to itself and when its hooks run.
 * The fixture builds a root and a child whose probes refer to each other and to an object outside
 * the tree. The tests then copy that tree within the scene, or by way of a template's own scene,
 * and compare the copy's references and the recorded hook calls.
 */
#include "Probes.h"
#include "engine/core/SceneFile.h"

using namespace CoreTest;
using Engine::Handle;
using Engine::Quat;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

class Templates : public CoreFixture {
public:
    // original: root(Probe → target child, peer → child's probe, targets [child, outside]) / child(Probe)
    SceneObject* outside = scene.CreateObject("outside");
    // Members are initialised in the order they are declared, so the root must stay above the
    // child and both above their probes.
    SceneObject* root = scene.CreateObject("root");
    SceneObject* child = scene.CreateObject("child", root);
    Probe* rootProbe = AddProbe("rootProbe", root);
    Probe* childProbe = AddProbe("childProbe", child);

    Templates() {
        rootProbe->target = child;
        rootProbe->peer = childProbe;
        rootProbe->targets = {Handle<SceneObject>(child), Handle<SceneObject>(outside)};
        rootProbe->count = 7;
        childProbe->target = outside;
        child->SetLocalPosition({1, 2, 3});
        child->SetTag("Obstacle");
        child->SetLayer(8);
    }
};

TEST_F(Templates, CopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    // The new parent sits at the origin without rotation or scale, so the position and rotation
    // passed here are also the copy's world placement.
    SceneObject* copy = scene.Instantiate(*root, outside, Vec3{10, 0, 0}, Quat::Euler(0, 90, 0));
    EXPECT_EQ(copy->Name(), std::string("root") + Engine::Scene::COPY_MARKER);
    EXPECT_EQ(copy->Parent(), outside);
    SceneObject* copiedChild = copy->FindChild("child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copiedChild->Name(), "child") << "only the copy's root carries the marker";
    EXPECT_EQ(copiedChild->Tag(), "Obstacle");
    EXPECT_EQ(copiedChild->Layer(), 8);

    auto* p = copy->GetComponent<Probe>();
    auto* pc = copiedChild->GetComponent<Probe>();
    ASSERT_TRUE(p && pc);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->target.Get(), copiedChild);
    EXPECT_EQ(p->peer.Get(), pc);
    EXPECT_EQ(p->targets[0].Get(), copiedChild);
    // The list mixes both kinds of reference: entry 0 pointed into the copied tree and is
    // redirected, entry 1 pointed outside and stays. Each element has to be judged on its own.
    EXPECT_EQ(p->targets[1].Get(), outside);
    EXPECT_EQ(pc->target.Get(), outside);

    const Vec3 world = copiedChild->Position();
    EXPECT_NEAR(world.x, 13, 1e-4f) << "rotated 90° about Y, (1,2,3) becomes (3,2,-1) from (10,0,0)";
    EXPECT_NEAR(world.y, 2, 1e-4f);
    EXPECT_NEAR(world.z, -1, 1e-4f);
}

TEST_F(Templates, ActiveCopyIsCreatedBeforeTheCallReturnsInactiveOneLater) {
    calls.clear();
    SceneObject* copy = scene.Instantiate(*root);
    // Each object is created and enabled before its child's turn comes, so a parent's hooks can't
    // count on the child's having run.
    EXPECT_EQ(calls, (std::vector<std::string>{"rootProbe.create", "rootProbe.enable", "childProbe.create",
                                               "childProbe.enable"}));
    calls.clear();
    child->SetActive(false);
    SceneObject* second = scene.Instantiate(*root);
    // The disable call comes from the original child being switched off. The copied child inherits
    // that inactive state, so neither its create nor its enable hook runs during the call.
    EXPECT_EQ(calls, (std::vector<std::string>{"childProbe.disable", "rootProbe.create", "rootProbe.enable"}));
    EXPECT_FALSE(second->FindChild("child")->ActiveSelf());
    EXPECT_NE(copy, second);
}

TEST_F(Templates, PrototypeInASceneThatDoesNotRunStaysInert) {
    Engine::TemplateAsset tpl;
    Engine::RefRemap remap;
    // A detached copy belongs to the template's scene but is not yet in its tree; linking it with
    // no parent puts it at the top level.
    SceneObject* proto = tpl.Prototypes().CopyDetached(*root, remap);
    tpl.Prototypes().Link(proto, nullptr);
    calls.clear();
    // The source lives in a different scene from the one that copies it. The result must belong to
    // the copying scene, and its target must be the new child instead of the prototype's.
    SceneObject* live = scene.Instantiate(*proto, nullptr, {}, {});
    EXPECT_EQ(Only(".create"), (std::vector<std::string>{"rootProbe.create", "childProbe.create"}))
        << "the prototype itself never ran a hook";
    EXPECT_EQ(&live->GetScene(), &scene);
    EXPECT_EQ(live->GetComponent<Probe>()->target.Get(), live->FindChild("child"));
}

TEST_F(Templates, CopyingAndDestroyingLeavesNothingBehind) {
    // The count is taken with the fixture's tree in place. Three copies of two objects each come
    // and go, so one object left behind per round would show as three extra.
    const size_t before = scene.ObjectCount();
    for (int i = 0; i < 3; ++i)
        scene.DestroyImmediate(scene.Instantiate(*root));
    Frames(1);
    EXPECT_EQ(scene.ObjectCount(), before);
}

} // namespace
