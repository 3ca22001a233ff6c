/*
 * Exercises cone and hinge joints on a ragdoll, on a single bar, on faulty setups and on scenes
 * loaded from JSON. The fixture's helpers build bones and join them, and each join also records in
 * `bones` where its anchor sat at rest. Later checks rebuild the anchor from the parent's current
 * pose and measure the child's rotation relative to the parent, which gives the joint angle
 * because the bones start unrotated. Joints between two kinematic bodies stay inactive and begin
 * to hold once the bodies are made dynamic.
 */
#include "engine/physics/Joint.h"

#include "PhysicsFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"

#include <cmath>
#include <string>
#include <vector>

using namespace PhysicsTest;
using Engine::ConeJoint;
using Engine::HingeJoint;
using Engine::Joint;
using Engine::Quat;
using Engine::RigidBody;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;

namespace {

// Degrees per radian, 180/π: limits are set in degrees, while atan2 answers in radians.
constexpr float RAD2DEG = 57.2957795f;

// The rotation of `child` relative to `parent`, both of which stood unrotated in the rest pose.
Quat Relative(const SceneObject* parent, const SceneObject* child) {
    // Undoing the parent's rotation first leaves the child's turn in the parent's space, so
    // turning the whole figure does not count.
    Quat r = parent->Rotation().Inverse() * child->Rotation();
    // q and -q are the same rotation. Keeping w at or above 0 picks the short way round: a 350°
    // turn about X has w = cos 175° < 0, and after the flip reads as -10°.
    return r.w < 0 ? Quat{-r.x, -r.y, -r.z, -r.w} : r;
}

// The vector part has length sin(angle/2) and w is cos(angle/2). A 60° turn gives 0.5 and 0.866,
// so atan2 yields 30° and the result is 60. The result has no sign.
float AngleOf(Quat r) {
    return 2 * std::atan2(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), r.w) * RAD2DEG;
}

/// A joint as the test sees it: which bones it joins, and where its anchor sat on the parent at rest.
struct Bone {
    SceneObject* object = nullptr;
    SceneObject* parent = nullptr;
    Vec3 anchorOnParent; ///< in the parent's local space
    // Distance from the child's origin to the anchor, which a holding joint keeps constant.
    float restLength = 0;
};

class Joints : public PhysicsFixture {
public:
    Joints() { Engine::RegisterPhysicsTypes(); }

    // Limbs start kinematic so that an animation can pose them; a test turns them dynamic later.
    SceneObject* Limb(const std::string& name, SceneObject* parent, Vec3 local, float radius, float height) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->SetLocalPosition(local);
        auto* capsule = o->AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        o->AddComponent<RigidBody>()->SetKinematic(true);
        return o;
    }
    SceneObject* Block(const std::string& name, SceneObject* parent, Vec3 local, Vec3 size) {
        SceneObject* o = Box(name, {}, Kind::Kinematic, size, false, parent);
        // The position counts from the parent, or from the world when the parent is null, as it is
        // for the hips.
        o->SetLocalPosition(local);
        return o;
    }
    // The parent needs its body before this call, as the joint is connected to it here. The anchor
    // is in the child's space.
    template <class J> J* Join(SceneObject* child, SceneObject* parent, Vec3 anchor) {
        auto* j = child->AddComponent<J>();
        j->SetConnectedBody(Body(parent));
        j->SetAnchor(anchor);
        // Adding the anchor unrotated is right only while the child stands unrotated, so joints
        // must be made before anything is posed. For the head, 0.4 above the chest with anchor
        // -0.16, the anchor lands 0.24 above the chest's centre.
        const Vec3 world = child->Position() + anchor;
        bones.push_back({child, parent, parent->Rotation().Inverse() * (world - parent->Position()), anchor.Length()});
        return j;
    }
    // The axes keep their defaults, which the ragdoll check takes to be +Y for the twist and +Z
    // for the first swing span. Changing them here would break that check.
    ConeJoint* Cone(SceneObject* child, SceneObject* parent, Vec3 anchor, float swing1, float swing2, float twist) {
        auto* j = Join<ConeJoint>(child, parent, anchor);
        j->SetSwingSpan1(swing1);
        j->SetSwingSpan2(swing2);
        j->SetTwistSpan(twist);
        return j;
    }
    HingeJoint* Hinge(SceneObject* child, SceneObject* parent, Vec3 anchor, float lower, float upper) {
        auto* j = Join<HingeJoint>(child, parent, anchor);
        // The bones run along Y, so a hinge about X bends them forwards or backwards, and the
        // check reads its angle from the x part of the rotation.
        j->SetAxis({1, 0, 0});
        j->SetLowerAngle(lower);
        j->SetUpperAngle(upper);
        return j;
    }

    /// Eleven kinematic bones in a hierarchy, standing unrotated with the feet `feet` above the ground.
    SceneObject* Ragdoll(float feet) {
        SceneObject* hips = Block("Hips", nullptr, {0, feet + 0.95f, 0}, {0.34f, 0.2f, 0.2f});
        SceneObject* chest = Block("Chest", hips, {0, 0.35f, 0}, {0.4f, 0.44f, 0.22f});
        Cone(chest, hips, {0, -0.22f, 0}, 25, 25, 20);
        SceneObject* head = Limb("Head", chest, {0, 0.4f, 0}, 0.12f, 0.3f);
        Cone(head, chest, {0, -0.16f, 0}, 40, 30, 45);
        // Each side adds four joints to the two of the spine: 2 + 2 × 4 = 10, the number the
        // ragdoll test asserts.
        for (const float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "Left" : "Right";
            SceneObject* upperArm = Limb(s + "UpperArm", chest, {side * 0.28f, 0.01f, 0}, 0.06f, 0.34f);
            Cone(upperArm, chest, {0, 0.17f, 0}, 70, 40, 30);
            SceneObject* lowerArm = Limb(s + "LowerArm", upperArm, {0, -0.34f, 0}, 0.05f, 0.32f);
            Hinge(lowerArm, upperArm, {0, 0.17f, 0}, -130, 5);
            SceneObject* upperLeg = Limb(s + "UpperLeg", hips, {side * 0.1f, -0.33f, 0}, 0.08f, 0.44f);
            Cone(upperLeg, hips, {0, 0.23f, 0}, 60, 30, 20);
            SceneObject* lowerLeg = Limb(s + "LowerLeg", upperLeg, {0, -0.45f, 0}, 0.07f, 0.42f);
            // The knee bends the opposite way to the elbow, so its range is the elbow's mirrored.
            // Both allow 5° past straight.
            Hinge(lowerLeg, upperLeg, {0, 0.22f, 0}, -5, 130);
        }
        return hips;
    }

    // Filled by Join in the order of the calls. The pointers do not own the objects, so entries
    // must not be used after a bone is destroyed.
    std::vector<Bone> bones;
};

TEST_F(Joints, ARagdollFallsFromItsAnimatedPoseAndSettlesWithinItsLimits) {
    Ground();
    SceneObject* hips = Ragdoll(2);
    ASSERT_EQ(bones.size(), 10u);
    Steps(2);
    for (const Bone& b : bones)
        EXPECT_FALSE(b.object->GetComponent<Joint>()->IsActive()) << b.object->Name();

    // The animation turns the whole figure and bends an elbow (within its limits) while the bones are kinematic.
    SceneObject* elbow = scene.Find("Hips/Chest/LeftUpperArm/LeftLowerArm");
    ASSERT_NE(elbow, nullptr);
    // The last round, i = 9, leaves the elbow at -54°, well inside its range of -130 to 5.
    for (int i = 0; i < 10; ++i) {
        hips->SetLocalRotation(Quat::Euler(0, 4.0f * i, 2.0f * i));
        elbow->SetLocalRotation(Quat::Euler(-6.0f * i, 0, 0));
        Steps(1);
    }
    // Taken after the last kinematic step, as the reference for the first dynamic one.
    std::vector<Vec3> posed;
    for (const Bone& b : bones)
        posed.push_back(b.object->Position());
    for (RigidBody* body : hips->GetComponentsInChildren<RigidBody>())
        body->SetKinematic(false);
    Steps(1);
    // One step of falling from rest moves a bone by about a millimetre: it starts where the animation left it.
    for (size_t i = 0; i < bones.size(); ++i) {
        EXPECT_LT(Distance(bones[i].object->Position(), posed[i]), 0.01f) << bones[i].object->Name();
        // The joints wake in the very step in which their bodies turn dynamic.
        EXPECT_TRUE(bones[i].object->GetComponent<Joint>()->IsActive()) << bones[i].object->Name();
    }

    Steps(250);
    for (RigidBody* body : hips->GetComponentsInChildren<RigidBody>()) {
        const std::string name = body->Owner()->Name();
        EXPECT_LT(body->Velocity().Length(), 0.05f) << name;
        EXPECT_LT(body->AngularVelocityRadians().Length(), 0.2f) << name;
        EXPECT_GT(body->Owner()->Position().y, 0) << name;
        // Rules out a figure still on its feet, whose chest would be 0.95 + 0.35 = 1.3 above them.
        EXPECT_LT(body->Owner()->Position().y, 0.6f) << name;
    }

    constexpr float TOLERANCE = 4; // degrees
    for (const Bone& b : bones) {
        const std::string name = b.object->Name();
        const Vec3 anchor = b.parent->Position() + b.parent->Rotation() * b.anchorOnParent;
        // Only an upper bound is set: the check looks for bones pulled apart, with 2 cm of play.
        EXPECT_LT(Distance(b.object->Position(), anchor), b.restLength + 0.02f) << name;
        const Quat r = Relative(b.parent, b.object);
        if (const auto* hinge = b.object->GetComponent<HingeJoint>()) {
            // A pure turn about X has no y or z part. What remains there is the sine of half the
            // tilt, so 4° of tolerance becomes sin 2°, about 0.035.
            EXPECT_LT(std::sqrt(r.y * r.y + r.z * r.z), std::sin(TOLERANCE / 2 / RAD2DEG)) << name << " off its axis";
            // Keeps its sign, unlike AngleOf, since the lower and upper limits differ.
            const float angle = 2 * std::atan2(r.x, r.w) * RAD2DEG;
            EXPECT_GT(angle, hinge->LowerAngle() - TOLERANCE) << name;
            EXPECT_LT(angle, hinge->UpperAngle() + TOLERANCE) << name;
            continue;
        }
        // Swing and twist about the bone's axis (+Y); the swing axis is +Z, the third axis +X.
        const auto* cone = b.object->GetComponent<ConeJoint>();
        // Keeping just y and w of the rotation and normalising gives the turn about +Y. Taking
        // that off on the right leaves the swing, whose axis lies in the XZ plane.
        const Quat twist = Quat{0, r.y, 0, r.w}.Normalized();
        const Quat swing = r * twist.Inverse();
        EXPECT_LT(std::fabs(AngleOf(twist)), cone->TwistSpan() + TOLERANCE) << name;
        const Vec3 axis = Vec3{swing.x, swing.y, swing.z}.Normalized();
        // The two spans are the half-axes of an ellipse, and the limit is its radius in the
        // swing's direction. With spans 70 and 40, a swing about +Z may reach 70, one about +X 40,
        // and one halfway between about 49. When both parts are zero there is no direction, and
        // 180 avoids dividing by zero.
        const float c1 = axis.z / cone->SwingSpan1(), c2 = axis.x / cone->SwingSpan2();
        const float limit = c1 == 0 && c2 == 0 ? 180 : 1 / std::sqrt(c1 * c1 + c2 * c2);
        EXPECT_LT(AngleOf(swing), limit + TOLERANCE) << name;
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
}

struct LimitCase {
    const char* name;
    bool hinge;
    // Read by the cone rows; the hinge row leaves it empty.
    Vec3 swingAxis;
    // For a hinge the range is -span1 to span2; for a cone these are the first and second swing
    // spans.
    float span1, span2;
    float restAngle; ///< degrees about +Z the bar hangs at once it leans on its limit
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class Limits : public Joints, public ::testing::WithParamInterface<LimitCase> {};

// A horizontal bar along +X joined at its near end to a kinematic post: gravity swings its far end down (a
// negative turn about +Z) until the limit holds it.
TEST_P(Limits, AFallingBarStopsAtTheLimitThatHoldsIt) {
    const LimitCase& c = GetParam();
    SceneObject* post = Box("Post", {0, 3, 0}, Kind::Kinematic, {0.2f, 0.2f, 0.2f});
    SceneObject* bar = Box("Bar", {0.5f, 3, 0}, Kind::Dynamic, {1, 0.1f, 0.1f});
    if (c.hinge) {
        auto* j = bar->AddComponent<HingeJoint>();
        // Gravity turns the bar about Z, so the hinge axis has to be Z for the lower angle to be
        // what stops it.
        j->SetAxis({0, 0, 1});
        j->SetLowerAngle(-c.span1);
        j->SetUpperAngle(c.span2);
    } else {
        auto* j = bar->AddComponent<ConeJoint>();
        j->SetAxis({1, 0, 0});
        j->SetSwingAxis(c.swingAxis);
        j->SetSwingSpan1(c.span1);
        j->SetSwingSpan2(c.span2);
        j->SetTwistSpan(10);
    }
    Joint* joint = bar->GetComponent<Joint>();
    joint->SetConnectedBody(Body(post));
    // The near end of the bar, which sits at the post's centre. The bar's own centre must
    // therefore stay 0.5 from (0, 3, 0).
    joint->SetAnchor({-0.5f, 0, 0});
    Steps(200);
    EXPECT_TRUE(joint->IsActive());
    const Quat r = Relative(post, bar);
    EXPECT_NEAR(2 * std::atan2(r.z, r.w) * RAD2DEG, c.restAngle, 3);
    EXPECT_NEAR(Distance(bar->Position(), {0, 3, 0}), 0.5f, 0.02f);
    EXPECT_LT(Body(bar)->Velocity().Length(), 0.05f);
}

TEST_F(Joints, ChangedLimitsStillCountFromTheFirstRestPose) {
    Box("Post", {0, 3, 0}, Kind::Kinematic, {0.2f, 0.2f, 0.2f});
    SceneObject* bar = Box("Bar", {0.5f, 3, 0}, Kind::Dynamic, {1, 0.1f, 0.1f});
    auto* hinge = bar->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(Body(scene.Find("Post")));
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetLowerAngle(-20);
    Steps(150);
    // The bar already leans at -20 here. Counting from that pose would end at -70; counting from
    // the first rest pose ends at -50.
    hinge->SetLowerAngle(-50);
    Steps(150);
    EXPECT_NEAR(2 * std::atan2(bar->Rotation().z, bar->Rotation().w) * RAD2DEG, -50, 3);
}

// The bar falls about Z in all rows. With swing axis Z the first span holds it; with swing axis Y
// the third axis is Z and the second span does. The other span is 15, so mixing them up would stop
// the bar at -15 instead of -40.
const LimitCase LIMIT_CASES[] = {
    {"HingeLowerAngle", true, {}, 30, 10, -30},
    {"ConeFirstSpanAboutTheSwingAxis", false, {0, 0, 1}, 40, 15, -40},
    {"ConeSecondSpanAboutTheThirdAxis", false, {0, 1, 0}, 15, 40, -40},
};

INSTANTIATE_TEST_SUITE_P(Physics, Limits, ::testing::ValuesIn(LIMIT_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Joints, BonesLeavingMidFallTakeTheirJointsWithThem) {
    Ground();
    SceneObject* hips = Ragdoll(2);
    Steps(1);
    for (RigidBody* body : hips->GetComponentsInChildren<RigidBody>())
        body->SetKinematic(false);
    // About 0.3 s of falling, under half a metre, so the figure is still in the air.
    Steps(15);
    // Looked up before anything is destroyed, so that the joints can still be asked afterwards.
    SceneObject* chest = scene.Find("Hips/Chest");
    auto* head = scene.Find("Hips/Chest/Head")->GetComponent<Joint>();
    auto* rightArm = scene.Find("Hips/Chest/RightUpperArm")->GetComponent<Joint>();
    SceneObject* rightLeg = scene.Find("Hips/RightUpperLeg");
    SceneObject* rightShin = scene.Find("Hips/RightUpperLeg/RightLowerLeg");
    auto* leftShin = scene.Find("Hips/LeftUpperLeg/LeftLowerLeg")->GetComponent<Joint>();

    // A whole arm with both its joints, the body two joints hang on, a joint alone, and a body that comes back.
    scene.Destroy(scene.Find("Hips/Chest/LeftUpperArm"));
    // Removes the body component and leaves the object, so head and right arm live on with joints
    // that have nothing to hang from.
    scene.Destroy(Body(chest));
    scene.Destroy(leftShin);
    Body(rightLeg)->SetEnabled(false);
    Steps(2);
    EXPECT_FALSE(head->IsActive());
    EXPECT_FALSE(rightArm->IsActive());
    // The shin's own body is still enabled; losing the body at the other end is enough to stop its
    // joint.
    EXPECT_FALSE(rightShin->GetComponent<Joint>()->IsActive());
    // This leg lost the joint to its shin but keeps the one to the hips.
    EXPECT_TRUE(scene.Find("Hips/LeftUpperLeg")->GetComponent<Joint>()->IsActive());

    Body(rightLeg)->SetEnabled(true);
    Steps(2);
    // Both joints on the leg return with its body, without being set up again.
    EXPECT_TRUE(rightShin->GetComponent<Joint>()->IsActive());
    EXPECT_TRUE(rightLeg->GetComponent<Joint>()->IsActive());
    scene.Destroy(hips);
    Steps(50);
    EXPECT_EQ(World().GetStats().bodies, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
}

struct BadCase {
    const char* name;
    // A part of the error text that must be logged exactly once.
    const char* message;
    bool hasBody;
    bool toItself;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadJoints : public Joints, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadJoints, AreLoggedOnceAndJoinNothing) {
    const BadCase& c = GetParam();
    SceneObject* post = Box("Post", {0, 3, 0}, Kind::Kinematic);
    // The bone is placed under Rig so that the error has to name it by its path, 'Rig/Bone'.
    SceneObject* rig = scene.CreateObject("Rig");
    SceneObject* bone = Box("Bone", {0, 2, 0}, c.hasBody ? Kind::Dynamic : Kind::Static, Vec3::One(), false, rig);
    auto* joint = bone->AddComponent<ConeJoint>();
    if (c.toItself)
        joint->SetConnectedBody(Body(bone));
    else if (!c.hasBody)
        joint->SetConnectedBody(Body(post));
    // Many steps, so that an error repeated on each step would show in the counts below.
    Steps(30);
    EXPECT_FALSE(joint->IsActive());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "ConeJoint on 'Rig/Bone'"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.message), 1);
    if (c.hasBody) {
        EXPECT_LT(bone->Position().y, 1.5f) << "the bone falls free";
    }

    // Fixing the joint makes it hold.
    if (!c.hasBody)
        bone->AddComponent<RigidBody>();
    // For the bone that lacked a body this names the same post again; the body added above is what
    // was missing.
    joint->SetConnectedBody(Body(post));
    Steps(2);
    EXPECT_TRUE(joint->IsActive());
    // Still the one error from before: the repaired joint adds none.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 1);
}

const BadCase BAD_CASES[] = {
    {"NoConnectedBody", "no connected body", true, false},
    {"ConnectedToItself", "its own body", true, true},
    {"NoBodyOfItsOwn", "no RigidBody", false, false},
};

INSTANTIATE_TEST_SUITE_P(Physics, BadJoints, ::testing::ValuesIn(BAD_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Joints, LoadFromSceneFiles) {
    std::string error;
    // The references point at component ids, not object ids: 2 is the kinematic RigidBody of Hips.
    ASSERT_TRUE(Engine::LoadSceneDocument(scene, Engine::Json::parse(R"({"objects": [
        {"name": "Hips", "id": 1, "position": [0, 3, 0], "components": [
            {"type": "RigidBody", "id": 2, "fields": {"isKinematic": true}},
            {"type": "BoxCollider", "id": 3}]},
        {"name": "Arm", "id": 4, "position": [0, 1.5, 0], "components": [
            {"type": "RigidBody", "id": 5},
            {"type": "CapsuleCollider", "id": 6},
            {"type": "ConeJoint", "id": 7, "fields": {"connectedBody": {"ref": 2}, "anchor": [0, 1, 0],
                "axis": [0, 2, 0], "swingAxis": [1, 0, 0], "swingSpan1": 20, "swingSpan2": 30, "twistSpan": 5}}]},
        {"name": "Shin", "id": 8, "position": [2, 3, 0], "components": [
            {"type": "RigidBody", "id": 9},
            {"type": "HingeJoint", "id": 10, "fields": {"connectedBody": {"ref": 2}, "anchor": [-2, 0, 0],
                "axis": [0, 0, 1], "lowerAngle": -45, "upperAngle": 15}}]}]})"),
                                          "Ragdoll.json", nullptr, false, error))
        << error;
    auto* cone = scene.Find("Arm")->GetComponent<ConeJoint>();
    auto* hinge = scene.Find("Shin")->GetComponent<HingeJoint>();
    ASSERT_NE(cone, nullptr);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(cone->ConnectedBody().Get(), Body(scene.Find("Hips")));
    EXPECT_EQ(cone->Anchor(), (Vec3{0, 1, 0}));
    // Comes back as written, length 2 and all, although an axis is only a direction.
    EXPECT_EQ(cone->Axis(), (Vec3{0, 2, 0}));
    EXPECT_EQ(cone->SwingAxis(), (Vec3{1, 0, 0}));
    EXPECT_EQ(cone->SwingSpan1(), 20);
    EXPECT_EQ(cone->SwingSpan2(), 30);
    EXPECT_EQ(cone->TwistSpan(), 5);
    EXPECT_EQ(hinge->LowerAngle(), -45);
    EXPECT_EQ(hinge->UpperAngle(), 15);
    Steps(100);
    EXPECT_TRUE(cone->IsActive());
    EXPECT_TRUE(hinge->IsActive());
    // The arm's anchor starts at y = 2.5, half a metre under the hips' centre, and the arm hangs 1
    // below it: 1.5 in total. The shin's anchor is at the hips' centre, so it stays 2 away at any
    // angle.
    EXPECT_NEAR(Distance(scene.Find("Arm")->Position(), {0, 3, 0}), 1.5f, 0.02f);
    EXPECT_NEAR(Distance(scene.Find("Shin")->Position(), {0, 3, 0}), 2, 0.02f);

    // Id 1 is the object itself and not a RigidBody, so loading must fail, and the message must
    // name both file and field.
    EXPECT_FALSE(Engine::LoadSceneDocument(scene, Engine::Json::parse(R"({"objects": [
        {"name": "Bad", "id": 1, "components": [{"type": "HingeJoint", "id": 2,
            "fields": {"connectedBody": {"ref": 1}}}]}]})"),
                                           "Bad.json", nullptr, false, error));
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("connectedBody"), std::string::npos) << error;
}

} // namespace
