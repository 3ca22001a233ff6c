/*
 * Checks how scene objects place themselves through their parents, how components and objects are
 * found in the tree, how assertions are reported and what a dump contains. Expected world values
 * are worked out by hand and compared within a small tolerance. The fixture supplies the scene, so
 * each test builds its own little tree there.
 */
#include "Probes.h"
#include "engine/core/Assert.h"

using namespace CoreTest;
using Engine::Quat;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerAnglesRoundTripInZXYOrder) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 100, 5}, {90, 30, 0}};
    for (const Vec3& e : cases) {
        const Quat q = Quat::Euler(e);
        // Compares the rotations instead of the angles, since different triples can mean one
        // rotation: 350 may come back as -10, and at pitch 90 yaw and roll turn about the same
        // axis.
        EXPECT_LT(Engine::Angle(Quat::Euler(q.EulerAngles()), q), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns forward down.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), {0, -1, 0});
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
}

using Objects = CoreFixture;

TEST_F(Objects, WorldPlacementThroughParentsAndReparenting) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quat::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = scene.CreateObject("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // The local (0,0,1) is scaled by 2 to (0,0,2), turned by yaw 90 to (2,0,0), then moved by the
    // parent's (10,0,0).
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});

    // Without a parent, local and world values coincide, so keeping the world placement has to
    // write the inherited scale of 2 into the child itself.
    child->SetParent(nullptr, true);
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->LocalScale(), {2, 2, 2});
    child->SetParent(parent, false);
    // Keeping the local placement moves it in the world.
    ExpectNear(child->LocalPosition(), {12, 0, 0});
    // A world position under a turned and scaled parent must be solved backwards: the offset
    // (-10,5,0) turns back to (0,5,-10) and halves to a local (0,2.5,-5).
    child->SetPosition({0, 5, 0});
    ExpectNear(child->Position(), {0, 5, 0});
}

TEST_F(Objects, FindingComponentsFollowsTreeOrderAndClassTree) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* a = scene.CreateObject("a", root);
    SceneObject* a1 = scene.CreateObject("a1", a);
    SceneObject* b = scene.CreateObject("b", root);
    Probe* inA1 = AddProbe("inA1", a1);
    EarlyProbe* inB = b->AddComponent<EarlyProbe>();
    // Only a is switched off. a1 keeps its own flag but is inactive through its parent, which
    // separates ActiveSelf from ActiveInHierarchy below.
    a->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Probe>(), inB) << "inactive a is skipped";
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), inA1) << "depth first in child order";
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{inA1, inB}));
    EXPECT_EQ(root->GetComponentInChildren<EarlyProbe>(true), inB) << "asking for a derived class skips the base";
    EXPECT_EQ(scene.FindComponent<Probe>(true), inA1);
    // The upward search begins at the object itself, and finds the probe although a1 is inactive
    // in the hierarchy.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), inA1);
    EXPECT_EQ(scene.Find("root/a/a1"), a1);
    EXPECT_EQ(scene.Find("root/x"), nullptr);
    EXPECT_EQ(root->FindChild("b"), b);
    EXPECT_FALSE(a1->ActiveInHierarchy());
    EXPECT_TRUE(a1->ActiveSelf());
}

TEST_F(Objects, AssertionsGoThroughTheReplaceableHandler) {
    std::string caught;
    auto previous =
        Engine::SetAssertHandler([&](const char*, const char* message, const char*, int) { caught = message; });
    SceneObject* o = scene.CreateObject("o");
    o->SetParent(o);
    // The handler holds a reference to the local string, so the previous one must be back before
    // this test returns.
    Engine::SetAssertHandler(previous);
    EXPECT_EQ(caught, "cannot parent an object below itself");
    EXPECT_EQ(o->Parent(), nullptr);
}

} // namespace

#include "engine/core/Dump.h"

namespace {

TEST_F(Objects, DumpShowsRegisteredFieldsAndReferencesByPath) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* child = scene.CreateObject("child", root);
    Probe* p = AddProbe("probe", root);
    p->target = child;
    p->count = 4;
    const Engine::Json dump = Engine::DumpObject(*root);
    EXPECT_EQ(dump["path"], "root");
    EXPECT_EQ(dump["components"][0]["type"], "CoreTest::Probe");
    EXPECT_EQ(dump["components"][0]["fields"]["count"], 4);
    EXPECT_EQ(dump["components"][0]["fields"]["target"], "root/child");
    // A reference that was never set is dumped as null, so the field still shows up.
    EXPECT_EQ(dump["components"][0]["fields"]["peer"], nullptr);
    EXPECT_EQ(dump["children"][0]["path"], "root/child");
}

} // namespace
