#include "game/hero/Impulse.h"

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "support/GameFixture.h"

using namespace Korvel;
using Engine::Key;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

class ImpulseTest : public TestSupport::GameFixture {
public:
    ImpulseTest() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}

    // The base class is constructed before this member, so the scene it is taken from already
    // exists.
    Engine::InputSystem& input = scene.System<Engine::InputSystem>();

    // Both events are queued ahead of a single frame, so that frame sees a complete tap and the
    // key is not held afterwards.
    void Press(Key key) {
        input.Queue().KeyDown(key);
        input.Queue().KeyUp(key);
        Frames(1);
    }
    SceneObject* Crate(Vec3 at) {
        SceneObject* crate = scene.CreateObject("Crate");
        crate->SetPosition(at);
        crate->AddComponent<Engine::BoxCollider>();
        return crate;
    }
};

// A tolerance of 0 demands exact equality, which the first test uses to show that the waiting
// crate has not moved at all.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ImpulseTest, AnObjectWithoutABodyWaitsKinematicIsLaunchedOnceByIAndPutBackByO) {
    SceneObject* crate = Crate({0, 1, 0});
    auto* impulse = crate->AddComponent<Impulse>();
    // The length of 2 is deliberate: the launch speed is still 3, so dir gives the direction and
    // force alone the strength. Multiplied together they would give 6.
    impulse->dir = {0, 0, 2};
    impulse->force = 3;
    Engine::RigidBody* body = impulse->Body();
    ASSERT_TRUE(body);
    EXPECT_EQ(crate->GetComponent<Engine::RigidBody>(), body);
    EXPECT_TRUE(body->IsKinematic()) << "made kinematic at creation";

    Frames(20);
    Press(Key::O);
    Press(Key::E);
    Frames(20);
    ExpectNear(crate->Position(), {0, 1, 0}, 0, "only I launches it");
    EXPECT_TRUE(body->IsKinematic());

    // The second round shows that the return really readies the crate for another launch.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(Key::I);
        Frames(12);
        EXPECT_FALSE(body->IsKinematic());
        // One push of 3 newton-seconds on one kilogram, whatever the frames' count of physics steps.
        EXPECT_NEAR(body->Velocity().z, 3, 1e-3f);
        EXPECT_GT(crate->Position().z, 0.3f);
        EXPECT_GT(body->AngularVelocityRadians().z, 0.1f) << "spun about the push";

        Press(Key::O);
        ExpectNear(crate->Position(), {0, 1, 0}, 1e-5f);
        ExpectNear(crate->EulerAngles(), {0, 0, 0}, 1e-3f);
        EXPECT_TRUE(body->IsKinematic());
        // Waiting on shows that no leftover speed or fall moves the crate after its return.
        Frames(20);
        ExpectNear(crate->Position(), {0, 1, 0}, 1e-5f, "it waits again where it stood");
        ExpectNear(body->Velocity(), {0, 0, 0}, 1e-5f);
    }
}

TEST_F(ImpulseTest, ThePushLeavesItsParentAndAnImpactDoesNotSlowIt) {
    SceneObject* shelf = scene.CreateObject("Shelf");
    SceneObject* yard = scene.CreateObject("Yard");
    SceneObject* crate = Crate({0, 1, 0});
    crate->SetParent(shelf);
    // Added before the Impulse, which then adopts this body and leaves it non-kinematic. Without
    // gravity the crate stays at the height of the box it must hit.
    auto* own = crate->AddComponent<Engine::RigidBody>();
    own->SetUseGravity(false);
    auto* impulse = crate->AddComponent<Impulse>();
    impulse->dir = {0, 0, 1};
    impulse->force = 4;
    impulse->removeParent = true;
    impulse->futurParent = yard;
    EXPECT_EQ(impulse->Body(), own) << "its own body is kept";
    EXPECT_FALSE(own->IsKinematic());

    SceneObject* box = Crate({0, 1, 3});
    box->AddComponent<Engine::RigidBody>()->SetUseGravity(false);
    Frames(2);
    Press(Key::I);
    Frames(1);
    EXPECT_EQ(crate->Parent(), yard);
    ExpectNear(crate->Position(), {0, 1, 0}, 0.1f, "moved under the new parent in place");
    Engine::RigidBody* hit = box->GetComponent<Engine::RigidBody>();
    // Waits up to 60 frames for the box to pick up speed, which marks the impact.
    for (int frame = 0; frame < 60 && hit->Velocity().z < 0.5f; ++frame)
        Frames(1);
    ASSERT_GT(hit->Velocity().z, 0.5f) << "the box was hit";
    // An ordinary collision would pass part of the crate's speed on to the box; here it must stay
    // within 0.05 of 4.
    EXPECT_NEAR(own->Velocity().z, 4, 0.05f) << "the impact did not slow the crate";
}

} // namespace
