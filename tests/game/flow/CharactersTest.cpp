/*
 * Loads the characters from content and checks that each works as the hero's skin: its rig,
 * ragdoll and props, the animation graphs, a fall to the ground, and the errors for broken files.
 * Catalogue loads the characters once per test, and Wear puts a copy in the scene, so tests change
 * copies and leave the templates as they were. The ragdoll test measures the joints in the rest
 * pose before it frees the bodies, as its later measures are relative to that pose. The
 * broken-content tests write their own content root before the fixture opens it.
 */
#include "engine/anim/AnimationController.h"
#include "engine/core/Json.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Player.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

using namespace Korvel;
using Engine::AnimationController;
using Kind = Engine::ControllerGraph::ParameterKind;

namespace {

const std::string CONTENT = std::string(HD_SOURCE_DIR) + "/content/Resources";

// Searches depth first, `root` included, and returns the first match in child order, or null.
Engine::SceneObject* FindNamed(Engine::SceneObject& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (Engine::SceneObject* child : root.Children())
        if (Engine::SceneObject* found = FindNamed(*child, name))
            return found;
    return nullptr;
}

bool IsUnder(const Engine::SceneObject* object, const Engine::SceneObject& ancestor) {
    for (; object; object = object->Parent())
        if (object == &ancestor)
            return true;
    return false;
}

// Adds the error lines to `lines` and answers from that string, so it has to be empty on entry.
bool HasErrors(const Engine::LogCapture& log, std::string& lines) {
    for (const Engine::LogLine& line : log.Lines())
        if (line.level == Engine::LogLevel::Error)
            lines += line.text + "\n";
    return !lines.empty();
}

/// The catalogue loaded from a content root, and a copy of one of its skins in the scene, as the hero wears it.
class Characters : public TestSupport::GameFixture {
public:
    explicit Characters(const std::string& root = CONTENT) : GameFixture(root) {}

    // Made on first use and kept for the rest of the test, so later calls neither load again nor
    // log the same errors twice.
    ResourcesManager* Catalogue() {
        if (!_catalogue)
            _catalogue = scene.CreateObject("ResourcesManager")->AddComponent<ResourcesManager>();
        return _catalogue;
    }
    Engine::SceneObject* Wear(const Character& character, Engine::Vec3 at = {}) {
        return scene.Instantiate(*character.Owner(), nullptr, at, Engine::Quat::Identity());
    }

private:
    ResourcesManager* _catalogue = nullptr;
};

TEST_F(Characters, EverySkinHasTheRigItsRagdollStandingAndTheSharedGraph) {
    const auto& characters = Catalogue()->characters;
    // EveryDrop names skins 0 to 5, so six characters have to exist.
    ASSERT_GE(characters.size(), 6u);
    EXPECT_EQ(characters[0]->cost, 0) << "the first character is free";
    for (const Character* character : characters) {
        SCOPED_TRACE(character->label);
        EXPECT_TRUE(character->sprite);
        if (character != characters[0]) {
            EXPECT_GT(character->cost, 0) << "every other character has a price";
        }
        Engine::SceneObject* skin = Wear(*character);
        Frames(1);

        for (const char* bone : {"mixamorig:Head", "mixamorig:Hips"})
            EXPECT_TRUE(FindNamed(*skin, bone)) << bone;
        auto* renderer = skin->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(renderer);
        EXPECT_TRUE(renderer->IsBound()) << "every bone of the mesh is an object of the rig";

        const auto colliders = skin->GetComponentsInChildren<Engine::Collider>(true);
        // Ten jointed bones and the hips make 11; a skin may carry more.
        EXPECT_GE(colliders.size(), 11u);
        for (const Engine::Collider* collider : colliders) {
            SCOPED_TRACE(collider->Owner()->Name());
            EXPECT_FALSE(collider->Enabled()) << "off while standing";
            const auto* body = collider->Owner()->GetComponent<Engine::RigidBody>();
            ASSERT_TRUE(body) << "each ragdoll collider has a body on its own object";
            EXPECT_TRUE(body->IsKinematic());
            EXPECT_FALSE(body->UseGravity());
        }
        for (const char* prop : {"Hat", "Cape"})
            if (Engine::SceneObject* o = FindNamed(*skin, prop)) {
                EXPECT_FALSE(o->GetComponent<Engine::Collider>()) << prop << " stays out of the ragdoll";
            }

        auto* anim = skin->GetComponentInChildren<AnimationController>();
        ASSERT_TRUE(anim);
        ASSERT_TRUE(anim->graph);
        // Each skin is compared with the first by the graph's path, so a skin with a graph file of
        // its own fails here.
        EXPECT_EQ(anim->graph->Path(), characters[0]->Owner()->GetComponent<AnimationController>()->graph->Path());
        // The controller is driven by these names, so spelling, case and kind all matter, Riffle
        // and the lower-case hit included.
        const std::pair<const char*, Kind> parameters[] = {
            {"Start", Kind::Trigger},   {"Deltaplane", Kind::Bool}, {"Swim", Kind::Bool},
            {"Invincible", Kind::Bool}, {"Roller", Kind::Bool},     {"Riffle", Kind::Bool},
            {"Run", Kind::Float},       {"Fall", Kind::Float},      {"Collision", Kind::Bool},
            {"hit", Kind::Trigger},     {"Victory", Kind::Trigger}, {"Fail", Kind::Trigger}};
        for (const auto& [name, kind] : parameters)
            EXPECT_TRUE(anim->HasParameter(name, kind)) << name;
        scene.Destroy(skin);
    }
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;
}

// Each state of each graph plays for a few seconds on a skin: every curve reaches a bone, the clip moves it, and
// nothing goes wrong on the way.
TEST_F(Characters, EveryStateOfTheGraphsPlaysOnTheRig) {
    Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(0));
    auto* anim = skin->GetComponent<AnimationController>();
    Engine::SceneObject* thigh = FindNamed(*skin, "mixamorig:LeftUpLeg");
    ASSERT_TRUE(anim && thigh);
    for (const char* path : {"Characters/Graphs/Hero", "Characters/Graphs/Enemy", "Characters/Graphs/Bystander"}) {
        auto source = resources.Load<Engine::ControllerGraph>(path);
        ASSERT_TRUE(source) << path;
        for (size_t s = 0; s < source->states.size(); ++s) {
            SCOPED_TRACE(std::string(path) + " " + source->states[s].name);
            // The edits go to a copy, so `source` keeps the full graph for the other states and
            // for the names read below.
            auto only = std::make_shared<Engine::ControllerGraph>(*source);
            // Entering at state `s` with no transitions left holds the controller in that one
            // state for all the frames.
            only->entry = static_cast<int>(s);
            only->transitions.clear();
            anim->graph = only;
            Frames(1);
            const Engine::Quat first = thigh->LocalRotation();
            bool moved = false;
            for (int f = 0; f < 180; ++f) {
                Frames(1);
                // Any difference is remembered, as a looping clip may be back at its first pose
                // when the loop ends.
                moved = moved || !(thigh->LocalRotation() == first);
            }
            EXPECT_EQ(anim->CurrentState(), source->states[s].name);
            const std::string& name = source->states[s].name;
            // These four may keep the thigh still, so no movement is asked of them.
            if (name != "Idle" && name != "Fail" && name != "Glide" && name != "LookAround") {
                EXPECT_TRUE(moved) << "the legs move";
            }
        }
    }
    EXPECT_EQ(log.Count("is not under the animated object"), 0);
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;
}

// `set` is a plain function pointer, so the lambdas in the table cannot capture. `state` is where
// the graph should be some frames after `set`.
struct Drive {
    const char* what;
    void (*set)(AnimationController&);
    const char* state;
};

TEST_F(Characters, TheHeroGraphFollowsTheGamesParameters) {
    const Drive cases[] = {
        {"waiting", [](AnimationController&) {}, "Idle"},
        {"launched", [](AnimationController& a) { a.SetTrigger("Start"); }, "Run"},
        {"glider", [](AnimationController& a) { a.SetBool("Deltaplane", true); }, "Glide"},
        {"swimming", [](AnimationController& a) { a.SetBool("Swim", true); }, "Swim"},
        {"rollers", [](AnimationController& a) { a.SetBool("Roller", true); }, "Roller"},
        {"rifle", [](AnimationController& a) { a.SetBool("Riffle", true); }, "RunRifle"},
        {"invincible", [](AnimationController& a) { a.SetBool("Invincible", true); }, "RunInvincible"},
        {"falling", [](AnimationController& a) { a.SetFloat("Fall", -8); }, "Fall"},
        {"hit by a collision",
         [](AnimationController& a) {
             // Collision chooses between the two hits: true leads to HitCollision, false to
             // HitZone.
             a.SetBool("Collision", true);
             a.SetTrigger("hit");
         },
         "HitCollision"},
        {"hit in a zone",
         [](AnimationController& a) {
             a.SetBool("Collision", false);
             a.SetTrigger("hit");
         },
         "HitZone"},
        {"won", [](AnimationController& a) { a.SetTrigger("Victory"); }, "Victory"},
        {"beaten", [](AnimationController& a) { a.SetTrigger("Fail"); }, "Fail"},
    };
    for (const Drive& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each row, so that no trigger or flag carries over to the next.
        Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(1));
        auto* anim = skin->GetComponent<AnimationController>();
        Frames(1);
        // Only the waiting row stays unstarted; the others leave Idle first, because their changes
        // are made to a running hero. The launched row thus fires Start a second time and must
        // still be in Run.
        if (std::string(c.state) != "Idle") {
            anim->SetTrigger("Start");
            Frames(2);
        }
        c.set(*anim);
        Frames(30);
        EXPECT_EQ(anim->CurrentState(), c.state);
        scene.Destroy(skin);
        Frames(1);
    }
}

TEST_F(Characters, AHitEndsBackInTheRunWhenItsRunAgainEventReachesTheHolder) {
    // A registered hero that never runs: its own set-up needs a whole level.
    Engine::SceneObject* hero = scene.CreateObject("Player");
    // Made inactive before Player is added, so that the component does not start in this bare
    // scene.
    hero->SetActive(false);
    auto* player = hero->AddComponent<Player>();
    // The skin below has no parent link to this object, so the hero is registered here for the
    // clip's event to find.
    ZOBehaviour::PLAYER.Reset(player);

    Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(0));
    auto* anim = skin->GetComponent<AnimationController>();
    anim->SetTrigger("Start");
    Frames(5);
    player->touchSomething = true;
    anim->SetBool("Collision", true);
    anim->SetTrigger("hit");
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "HitCollision");
    EXPECT_TRUE(player->touchSomething) << "the hero stays thrown until the clip's event";
    RunFor(1.2);
    EXPECT_EQ(anim->CurrentState(), "Run");
    EXPECT_FALSE(player->touchSomething) << "RunAgain gave the run back to the hero";
    EXPECT_EQ(log.Count("answers the event 'RunAgain'"), 0);
}

TEST_F(Characters, EverySkinCarriesItsBonusPropsHiddenAndTheRunDustOn) {
    for (const Character* character : Catalogue()->characters) {
        SCOPED_TRACE(character->label);
        Engine::SceneObject* skin = Wear(*character);
        Frames(1);
        auto* holder = skin->GetComponent<AnimationEventPlayer>();
        ASSERT_TRUE(holder) << "on the object whose controller sends the clips' events";
        ASSERT_TRUE(skin->GetComponent<AnimationController>());

        ASSERT_EQ(holder->roller.size(), 2u);
        // Each prop is paired with the bone it must hang from directly, so that it moves with the
        // hand, foot, head or spine.
        const std::pair<Engine::SceneObject*, const char*> props[] = {
            {holder->roller[0].Get(), "mixamorig:LeftFoot"},
            {holder->roller[1].Get(), "mixamorig:RightFoot"},
            {holder->helmet.Get(), "mixamorig:Head"},
            {holder->Canon.Get(), "mixamorig:RightHand"},
            {holder->deltaplaneObject.Get(), "mixamorig:Spine1"}};
        for (const auto& [prop, bone] : props) {
            ASSERT_TRUE(prop) << bone;
            SCOPED_TRACE(prop->Name());
            EXPECT_TRUE(IsUnder(prop, *skin)) << "the copy's own prop, not the template's";
            ASSERT_TRUE(prop->Parent());
            EXPECT_EQ(prop->Parent()->Name(), bone);
            EXPECT_FALSE(prop->ActiveSelf()) << "hidden until a bonus shows it";
            EXPECT_TRUE(prop->GetComponentsInChildren<Engine::Collider>(true).empty()) << "stays out of the ragdoll";
        }
        ASSERT_TRUE(holder->psDeltaplane && holder->psRun);
        EXPECT_TRUE(IsUnder(holder->psDeltaplane->Owner(), *holder->deltaplaneObject));
        EXPECT_FALSE(holder->psDeltaplane->Owner()->ActiveSelf()) << "shown by the hero while it glides";
        EXPECT_TRUE(IsUnder(holder->psRun->Owner(), *skin));
        EXPECT_TRUE(holder->psRun->Owner()->ActiveInHierarchy());
        EXPECT_TRUE(holder->psRun->IsPlaying());
        EXPECT_EQ(skin->GetComponentInChildren<Engine::ParticleSystem>(true), holder->psRun.Get())
            << "the dust comes first, so that a copy of the hero hides it";
        EXPECT_EQ(holder->psRun->Owner()->GetComponentsInChildren<Engine::Collider>(true).size(), 0u);
        scene.Destroy(skin);
    }
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;
}

constexpr float RAD2DEG = 57.2957795f;

// Half the angle has its sine in the length of x, y, z and its cosine in w. The absolute value of
// w picks the shorter way round, so the result is 0 to 180: a length of 0.707 with w 0.707 gives 2
// * 45 = 90.
float AngleOf(Engine::Quat r) {
    return 2 * std::atan2(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), std::fabs(r.w)) * RAD2DEG;
}

/// A ragdoll bone as the drop test sees it: the body it is joined to and how far from it the bone stood at rest.
struct JointedBone {
    Engine::SceneObject* object;
    Engine::SceneObject* parent;
    const Engine::Joint* joint;
    float restLength;
};

/// Degrees the bone has turned past its joint's limits (0 within them), off a hinge's axis included. Every bone
/// stood unrotated at rest, so its rotation relative to its parent body is the joint's turn.
float DegreesPastLimits(const JointedBone& b) {
    Engine::Quat r = b.parent->Rotation().Inverse() * b.object->Rotation();
    // r and -r are the same turn. With w negative the hinge angle below would come out a full
    // circle off: 30 degrees backwards, x -0.259 and w 0.966, would read as 330 from the negated
    // pair.
    if (r.w < 0)
        r = {-r.x, -r.y, -r.z, -r.w};
    if (const auto* hinge = dynamic_cast<const Engine::HingeJoint*>(b.joint)) {
        // A hinge turns about x, so y and z hold the part off its axis. The min keeps a length
        // rounded above 1 from giving asin a value outside its range.
        const float off = 2 * std::asin(std::min(1.0f, std::sqrt(r.y * r.y + r.z * r.z))) * RAD2DEG;
        const float angle = 2 * std::atan2(r.x, r.w) * RAD2DEG;
        return std::max({off, hinge->LowerAngle() - angle, angle - hinge->UpperAngle(), 0.0f});
    }
    // Twist about the bone (+Y), then the swing: about +Z up to the first span, about +X up to the second.
    const auto* cone = dynamic_cast<const Engine::ConeJoint*>(b.joint);
    // Keeping only y and w gives the turn about the bone; taking it off the right of r leaves the
    // swing, which has no y part.
    const Engine::Quat twist = Engine::Quat{0, r.y, 0, r.w}.Normalized();
    const Engine::Quat swing = r * twist.Inverse();
    const Engine::Vec3 axis = Engine::Vec3{swing.x, swing.y, swing.z}.Normalized();
    const float c1 = axis.z / cone->SwingSpan1(), c2 = axis.x / cone->SwingSpan2();
    // The limit lies on an ellipse between the two spans. With spans 40 and 20, a swing about +Z
    // alone may reach 40, and one halfway between the axes has ratios 0.0177 and 0.0354, which
    // give about 25. Without a swing both ratios are 0, and 180 avoids the division by zero.
    const float limit = c1 == 0 && c2 == 0 ? 180 : 1 / std::sqrt(c1 * c1 + c2 * c2);
    return std::max({AngleOf(twist) - cone->TwistSpan(), AngleOf(swing) - limit, 0.0f});
}

/// A skin, and the height its feet are dropped from, world units.
struct Drop {
    int skin;
    float height;
};

class RagdollDrop : public Characters, public ::testing::WithParamInterface<Drop> {};

// The fall as the hero's ragdoll makes it, from a skin standing in its bind pose above a ground box.
TEST_P(RagdollDrop, SettlesOnTheGroundInOnePieceWithinItsJointLimits) {
    auto* ground = scene.CreateObject("Ground")->AddComponent<Engine::BoxCollider>();
    // One unit thick and centred at -0.5, so its top is at height 0, from which the drop heights
    // are measured.
    ground->SetSize({20, 1, 20});
    ground->Owner()->SetPosition({0, -0.5f, 0});

    const auto& characters = Catalogue()->characters;
    ASSERT_LT(static_cast<size_t>(GetParam().skin), characters.size());
    Engine::SceneObject* skin = Wear(*characters[GetParam().skin], {0, GetParam().height, 0});
    SCOPED_TRACE(characters[GetParam().skin]->label);
    // The controller would go on posing the bones; without it they stay in the bind pose that the
    // rest lengths and DegreesPastLimits count on.
    skin->GetComponent<AnimationController>()->SetEnabled(false);
    Frames(2);

    std::vector<JointedBone> bones;
    for (Engine::Joint* joint : skin->GetComponentsInChildren<Engine::Joint>(true)) {
        Engine::SceneObject* parent = joint->ConnectedBody()->Owner();
        ASSERT_TRUE(IsUnder(parent, *skin)) << joint->Owner()->Name();
        // The anchor is at the bone's origin, so turning the joint does not change this distance;
        // pulling it apart does. The torn-off check below relies on that.
        bones.push_back({joint->Owner(), parent, joint, Distance(joint->Owner()->Position(), parent->Position())});
        EXPECT_EQ(joint->Anchor(), Engine::Vec3{}) << "at the bone's own origin";
    }
    EXPECT_EQ(bones.size(), 10u) << "every ragdoll bone but the hips";
    // Knees bend the positive way and elbows the negative way, as a body's do.
    for (const JointedBone& b : bones)
        if (const auto* hinge = dynamic_cast<const Engine::HingeJoint*>(b.joint)) {
            // A hinge counts as an elbow if its name holds ForeArm and as a knee otherwise, so a
            // new hinged bone of another kind would need a rule here.
            const bool knee = b.object->Name().find("ForeArm") == std::string::npos;
            // A knee must allow 90 or more up and at most 10 below 0; an elbow the same with the
            // signs turned round.
            EXPECT_GE(knee ? hinge->UpperAngle() : -hinge->LowerAngle(), 90) << b.object->Name();
            EXPECT_LE(knee ? -hinge->LowerAngle() : hinge->UpperAngle(), 10) << b.object->Name();
        }
    for (Engine::Collider* collider : skin->GetComponentsInChildren<Engine::Collider>(true)) {
        if (collider->Owner()->Name() == "Player")
            continue;
        // The collider is on and gravity set before the body stops being kinematic, so it is solid
        // from the first step of its fall.
        collider->SetEnabled(true);
        auto* body = collider->Owner()->GetComponent<Engine::RigidBody>();
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
    RunFor(5);
    // Limbs pass their limits for a step or two as they hit the ground; from then on they keep within them.
    float worst = 0;
    // After five seconds to settle, the worst overrun of any bone in any of the 50 frames is kept,
    // not just that of the last.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        for (const JointedBone& b : bones)
            worst = std::max(worst, DegreesPastLimits(b));
    }

    for (Engine::RigidBody* body : skin->GetComponentsInChildren<Engine::RigidBody>()) {
        SCOPED_TRACE(body->Owner()->Name());
        EXPECT_LT(body->Velocity().Length(), 0.05f) << "at rest";
        EXPECT_LT(body->AngularVelocityRadians().Length(), 0.5f) << "at rest, if not asleep";
    }
    for (const Engine::Collider* collider : skin->GetComponentsInChildren<Engine::Collider>()) {
        const Engine::SceneObject* o = collider->Owner();
        // Center is in the bone's own frame, so it is turned with the bone and moved to its
        // position before its height is compared with the ground's top at 0.
        EXPECT_GT((o->Position() + o->Rotation() * collider->Center()).y, 0.02f) << o->Name() << " above the ground";
    }
    // Degrees. Most drops end within 5; a thigh lying pressed against its hip's narrow cone may stay nearer 9.
    constexpr float TOLERANCE = 10;
    EXPECT_LT(worst, TOLERANCE);
    for (const JointedBone& b : bones) {
        SCOPED_TRACE(b.object->Name());
        EXPECT_TRUE(b.joint->IsActive());
        EXPECT_LT(Distance(b.object->Position(), b.parent->Position()), b.restLength + 0.02f) << "torn off";
    }
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;

    // What the measure catches: a knee bent 30 degrees backwards.
    const auto knee = std::find_if(bones.begin(), bones.end(), [](const JointedBone& b) {
        const auto* hinge = dynamic_cast<const Engine::HingeJoint*>(b.joint);
        return hinge && hinge->UpperAngle() > 90;
    });
    ASSERT_NE(knee, bones.end());
    // Set relative to the parent, so the joint's turn is exactly -30 about x. A knee's lower limit
    // is at least -10 by the check above, which leaves 20 or more past it, over the tolerance of
    // 10.
    knee->object->SetRotation(knee->parent->Rotation() * Engine::Quat::Euler(-30, 0, 0));
    EXPECT_GT(DegreesPastLimits(*knee), TOLERANCE);
}

std::vector<Drop> EveryDrop() {
    std::vector<Drop> drops;
    // The parameters are listed before a catalogue exists, so the count of skins is fixed here; a
    // seventh would not be dropped until this is raised. Six skins from three heights make 18
    // tests.
    for (int skin = 0; skin < 6; ++skin)
        for (const float height : {0.3f, 2.0f, 5.0f})
            drops.push_back({skin, height});
    return drops;
}

// Test names cannot hold a dot, so the height goes in as whole decimetres, rounded: 0.3 becomes
// From3dm and 2.0 From20dm.
INSTANTIATE_TEST_SUITE_P(EverySkin, RagdollDrop, ::testing::ValuesIn(EveryDrop()), [](const auto& param) {
    return "Skin" + std::to_string(param.param.skin) + "From" +
           std::to_string(static_cast<int>(std::lround(param.param.height * 10))) + "dm";
});

/// One way content breaks a skin: what is changed in a copy of the real files, and the error that names it.
struct SkinFault {
    const char* what;
    // `read` takes from the real content and `write` puts into the test's own root, both by path
    // without .json; `skin` is changed in place to use the spoiled file.
    void (*spoil)(const std::function<Engine::Json(const std::string&)>& read,
                  const std::function<void(const std::string&, const Engine::Json&)>& write, Engine::Json& skin);
    const char* error;
};

/// A content root with the real characters and three skins: a good one, one broken as the parameter says, and a
/// good one after it, which the catalogue must not reach.
class BrokenCharacters : public Characters, public ::testing::WithParamInterface<SkinFault> {
public:
    // Make runs before the base is constructed, so the files are there when the fixture opens the
    // root; it and its helpers are static because no member exists yet.
    BrokenCharacters() : Characters(Make(GetParam())) {}
    ~BrokenCharacters() override { std::filesystem::remove_all(Root()); }

    static std::filesystem::path Root() {
        // The process id keeps test processes running side by side out of each other's folder.
        return std::filesystem::temp_directory_path() / ("hd-broken-characters-" + std::to_string(::getpid()));
    }

private:
    static Engine::Json Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return Engine::Json::parse(in);
    }
    static void Write(const std::filesystem::path& file, const Engine::Json& doc) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << doc.dump();
    }
    static std::string Make(const SkinFault& fault) {
        namespace fs = std::filesystem;
        const fs::path root = Root(), real = CONTENT;
        fs::remove_all(root);
        // Skins is not copied, as the three skins are written below and the series must be just
        // these.
        for (const char* folder : {"Characters", "Sprites/Portraits", "Materials", "Hero", "World"}) {
            fs::create_directories(root / folder);
            fs::copy(real / folder, root / folder, fs::copy_options::recursive);
        }
        const Engine::Json good = Read(real / "Skins/Skin0.json");
        Write(root / "Skins/Skin0.json", good);
        Engine::Json broken = good;
        broken["object"]["name"] = "Skin1";
        fault.spoil(
            [&](const std::string& resource) { return Read(real / (resource + ".json")); },
            [&](const std::string& resource, const Engine::Json& doc) { Write(root / (resource + ".json"), doc); },
            broken);
        Write(root / "Skins/Skin1.json", broken);
        Write(root / "Skins/Skin2.json", good);
        return root.string();
    }
};

// Returns a reference into the document, so callers edit the skin itself. It throws when the type
// is absent, so a fault cannot pass by changing nothing.
Engine::Json& Component(Engine::Json& skin, const char* type) {
    for (Engine::Json& c : skin["object"]["components"])
        if (c["type"] == type)
            return c;
    throw std::runtime_error(std::string("the skin has no ") + type);
}

// Each error names the file, then the place in it, counted from 0: bones[4] is /bones/4/name. The
// first two faults show when names are looked up in the skin's own rig, so their text begins with
// the skin; the others are found in the spoiled file itself.
const SkinFault SKIN_FAULTS[] = {
    {"a mesh naming a bone the rig lacks",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         mesh["bones"][4]["name"] = "mixamorig:Tail";
         write("Characters/Meshes/Tailed", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Tailed";
     },
     "Skins/Skin1.json: the skin is refused: Characters/Meshes/Tailed.json: /bones/4/name: no bone "
     "'mixamorig:Tail' under 'Skin1'"},
    {"a clip animating a bone the rig lacks",
     [](auto read, auto write, Engine::Json& skin) {
         // The bad clip is reached through a chain: the skin names a new graph, whose first state
         // names the clip, so each link has to be redirected.
         Engine::Json clip = read("Characters/Clips/Idle");
         clip["curves"][2]["path"] = "Rig/mixamorig:Hips/mixamorig:Tail";
         write("Characters/Clips/TailWag", clip);
         Engine::Json graph = read("Characters/Graphs/Hero");
         graph["states"][0]["clip"] = "Characters/Clips/TailWag";
         write("Characters/Graphs/TailWag", graph);
         Component(skin, "AnimationController")["fields"]["graph"] = "Characters/Graphs/TailWag";
     },
     "Skins/Skin1.json: the skin is refused: Characters/Clips/TailWag.json: /curves/2/path: no object "
     "'Rig/mixamorig:Hips/mixamorig:Tail' under 'Skin1'"},
    {"a bone index out of range",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         mesh["boneIndices"][7] = 99;
         write("Characters/Meshes/Bad", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Bad";
     },
     "Characters/Meshes/Bad.json: /boneIndices/7"},
    {"weights that do not sum to one",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         // Doubling four weights that sum to 1 makes them sum to 2.
         for (int k = 0; k < 4; ++k)
             mesh["boneWeights"][k] = mesh["boneWeights"][k].get<double>() * 2;
         write("Characters/Meshes/Heavy", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Heavy";
     },
     "Characters/Meshes/Heavy.json: /boneWeights"},
    {"a graph naming a parameter it does not have",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json graph = read("Characters/Graphs/Hero");
         graph["transitions"][0]["conditions"][0]["parameter"] = "Jump";
         write("Characters/Graphs/Jumpy", graph);
         Component(skin, "AnimationController")["fields"]["graph"] = "Characters/Graphs/Jumpy";
     },
     "Characters/Graphs/Jumpy.json: /transitions/0/conditions/0/parameter: no parameter 'Jump'"},
};

TEST_P(BrokenCharacters, IsReportedByFileAndLocationAndEndsTheSeriesAfterTheSkinsBeforeIt) {
    const auto& characters = Catalogue()->characters;
    ASSERT_EQ(characters.size(), 1u) << "the broken skin ends the series; the good one after it is not reached";
    std::string errors;
    HasErrors(log, errors);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, GetParam().error), 1) << errors;
    // An empty text matches each error line, so this counts them all; wearing the good skin must
    // add none.
    const int before = log.Count(Engine::LogLevel::Error, "");
    Wear(*characters[0]);
    Frames(2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), before) << "the skin that loaded is whole";
}

std::string FaultName(const ::testing::TestParamInfo<SkinFault>& fault) {
    std::string name;
    // Drops the spaces so that the text can be a test name: "a bone index out of range" becomes
    // aboneindexoutofrange. The cast matters because isalnum is undefined for a negative char.
    for (const char* c = fault.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Content, BrokenCharacters, ::testing::ValuesIn(SKIN_FAULTS), FaultName);

} // namespace
