/*
 * Checks which objects hear which contact messages. One parameterised test runs a table of
 * collider pairs: it overlaps two boxes, parts them and compares what was recorded. The tests
 * after it build small scenes for contact details, compound bodies, switched-off layers, ignored
 * pairs and the world's contact observer. Listen attaches a log to an object, and messages arrive
 * as text such as "A:begin:B" (listener, event, other side) in the fixture's shared `calls`. That
 * list keeps arrival order, so a test may compare positions in it, sort it, or clear it between
 * phases.
 */
#include "PhysicsFixture.h"

#include <algorithm>

using namespace PhysicsTest;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;
using Strings = std::vector<std::string>;

namespace {

// The table fills these fields by position. Swapping two neighbouring bools would still compile
// and quietly change what a row tests.
struct ContactCase {
    const char* name;
    bool zoneA;
    Kind kindA;
    bool zoneB;
    Kind kindB;
    bool layersOff; ///< A on layer 3, B on layer 4, and the pair switched off
    bool ignored;
    Strings expected; ///< in any order: who heard what, first while B overlaps A, then after B left
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << c.name;
}

// Solid contacts report their start and nothing when the boxes part, so there is no counterpart to
// the exit lines of a zone.
const Strings BEGIN = {"A:begin:B", "B:begin:A"};
const Strings ZONE = {"A:enter:B", "B:enter:A", "A:exit:B", "B:exit:A"};

// The rows spell out two rules. A solid pair reports when at least one side is dynamic; a pair
// with a zone reports when at least one side is not static, whichever side that is. Switched-off
// layers or an ignored pair silence both sorts. The names become test names, so they must be
// unique and made of letters, digits or underscores.
const ContactCase CONTACT_CASES[] = {
    {"SolidDynamicDynamic", false, Kind::Dynamic, false, Kind::Dynamic, false, false, BEGIN},
    {"SolidDynamicKinematic", false, Kind::Dynamic, false, Kind::Kinematic, false, false, BEGIN},
    {"SolidDynamicStatic", false, Kind::Dynamic, false, Kind::Static, false, false, BEGIN},
    {"SolidKinematicKinematic", false, Kind::Kinematic, false, Kind::Kinematic, false, false, {}},
    {"SolidKinematicStatic", false, Kind::Kinematic, false, Kind::Static, false, false, {}},
    {"SolidStaticStatic", false, Kind::Static, false, Kind::Static, false, false, {}},
    {"SolidLayersOff", false, Kind::Dynamic, false, Kind::Dynamic, true, false, {}},
    {"SolidIgnored", false, Kind::Dynamic, false, Kind::Dynamic, false, true, {}},
    {"ZoneStaticDynamic", true, Kind::Static, false, Kind::Dynamic, false, false, ZONE},
    {"ZoneStaticKinematic", true, Kind::Static, false, Kind::Kinematic, false, false, ZONE},
    {"ZoneStaticStatic", true, Kind::Static, false, Kind::Static, false, false, {}},
    {"ZoneOnDynamicBodyStatic", true, Kind::Dynamic, false, Kind::Static, false, false, ZONE},
    {"ZoneOnKinematicBodyStatic", true, Kind::Kinematic, false, Kind::Static, false, false, ZONE},
    {"ZoneZoneWithBody", true, Kind::Static, true, Kind::Kinematic, false, false, ZONE},
    {"ZoneZoneStatic", true, Kind::Static, true, Kind::Static, false, false, {}},
    {"ZoneLayersOff", true, Kind::Static, false, Kind::Dynamic, true, false, {}},
    {"ZoneIgnored", true, Kind::Static, false, Kind::Dynamic, false, true, {}},
};

class ContactRules : public PhysicsFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactRules, WhoHearsWhat) {
    const ContactCase& c = GetParam();
    // Without gravity the dynamic boxes stay where their transforms put them, so the overlap comes
    // from the moves below alone.
    World().SetGravity({});
    SceneObject* a = Box("A", {0, 0, 0}, c.kindA, Vec3::One(), c.zoneA);
    SceneObject* b = Box("B", {5, 0, 0}, c.kindB, Vec3::One(), c.zoneB);
    Listen(a);
    Listen(b);
    if (c.layersOff) {
        a->SetLayer(3);
        b->SetLayer(4);
        // The layers are given in the opposite order to A and B, so the switch has to work for the
        // pair either way round.
        World().SetLayerCollision(4, 3, false);
    }
    if (c.ignored)
        World().IgnoreCollision(*ColliderOf(a), *ColliderOf(b));
    // The boxes join the world 5 apart, which makes the overlap that follows a new one.
    Steps(2);
    // Every kind of body or collider can be put in place by its transform.
    b->SetPosition({0.6f, 0, 0});
    // Unit boxes with centres 0.6 apart overlap by 0.4 along x.
    Steps(3);
    // Solving the overlap may have pushed A away as well, so both boxes are placed again to be
    // sure they part.
    b->SetPosition({5, 5, 5});
    a->SetPosition({0, 0, 0});
    Steps(3);
    // Which side hears first is not part of the rule, so copies are sorted. A doubled or missing
    // message still makes the lists differ.
    Strings got = calls, want = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactRules, ::testing::ValuesIn(CONTACT_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

using Contacts = PhysicsFixture;

TEST_F(Contacts, ACollisionTellsTheOtherSideItsPointsAndVelocity) {
    Ground();
    SceneObject* ball = Ball("Ball", {0, 2, 0}, Kind::Dynamic);
    ContactLog* ballLog = Listen(ball);
    ContactLog* groundLog = Listen(scene.Find("Ground"));
    Steps(60);
    // Lying on the ground adds no further begin, so one landing gives one entry on each side.
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const Engine::Collision& hit = ballLog->collisions[0];
    EXPECT_EQ(hit.object, scene.Find("Ground"));
    EXPECT_EQ(hit.collider, ColliderOf(scene.Find("Ground")));
    // The ground has a collider but no rigid body.
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_EQ(hit.thisCollider, ColliderOf(ball));
    // Falling 1.5 m: about 5.4 m/s; the ground comes up at the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, 5.4f, 0.3f);
    ASSERT_GE(hit.pointCount, 1);
    // The normal points from the other side towards the listener: up for the ball here, down for
    // the ground below.
    EXPECT_NEAR(hit.points[0].normal.y, 1, 1e-3f);
    EXPECT_NEAR(hit.points[0].point.y, 0, 0.05f);
    EXPECT_LE(hit.points[0].separation, 0.02f);

    const Engine::Collision& seen = groundLog->collisions[0];
    EXPECT_EQ(seen.object, ball);
    EXPECT_EQ(seen.body, Body(ball));
    EXPECT_NEAR(seen.relativeVelocity.y, -5.4f, 0.3f);
    EXPECT_NEAR(seen.points[0].normal.y, -1, 1e-3f);
}

// The arm has a collider and no body of its own, so it belongs to the hero's compound. Its front
// face is at 1.1 and the wall's at 2.5, so it touches after 1.4 m, while the hero's own box would
// need 2 m.
TEST_F(Contacts, AChildColliderReachesItsBodysObjectOnceEach) {
    World().SetGravity({});
    SceneObject* hero = Box("Hero", {0, 0, 0}, Kind::Dynamic);
    SceneObject* arm = Box("Arm", {0, 0, 0}, Kind::Static, {0.2f, 0.2f, 1}, false, hero);
    arm->SetLocalPosition({1, 0, 0});
    SceneObject* wall = Box("Wall", {3, 0, 0}, Kind::Static, {1, 4, 4});
    Listen(hero);
    Listen(arm);
    ContactLog* wallLog = Listen(wall);
    Steps(1);
    Body(hero)->SetVelocity({5, 0, 0});
    Steps(20);
    // The arm reaches the wall first; the hero's own box arrives after the arm has stopped the body, if at all.
    ASSERT_GE(calls.size(), 3u);
    // One touch gives three messages: the arm hears it as the collider's object, the hero as the
    // body's object, and the wall once, naming the arm.
    Strings first(calls.begin(), calls.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (Strings{"Arm:begin:Wall", "Hero:begin:Wall", "Wall:begin:Arm"}));
    EXPECT_EQ(wallLog->collisions[0].body, Body(hero));
    EXPECT_EQ(wallLog->collisions[0].collider, ColliderOf(arm));
}

TEST_F(Contacts, LayersAndIgnoredPairsApplyToEachChildOfACompound) {
    Ground();
    // A table on three legs: the two long outer ones would hold it up at 1.5, were one not on a layer switched
    // off against the ground's and the other ignored by it; so the short middle one carries it, at 1.1.
    SceneObject* table = Box("Table", {0, 3, 0}, Kind::Dynamic, {3, 0.2f, 1});
    SceneObject* ghostLeg = Box("GhostLeg", {0, 0, 0}, Kind::Static, {0.2f, 1.8f, 0.2f}, false, table);
    SceneObject* ignoredLeg = Box("IgnoredLeg", {0, 0, 0}, Kind::Static, {0.2f, 1.8f, 0.2f}, false, table);
    SceneObject* leg = Box("Leg", {0, 0, 0}, Kind::Static, {0.2f, 1, 0.2f}, false, table);
    ghostLeg->SetLocalPosition({-1.4f, -1.0f, 0});
    ignoredLeg->SetLocalPosition({1.4f, -1.0f, 0});
    // The foot is at -0.6 - 0.5 = -1.1 in the table's space, hence the resting height of 1.1.
    leg->SetLocalPosition({0, -0.6f, 0});
    ghostLeg->SetLayer(5);
    // Of the compound, just the ghost leg is moved to layer 5, so the switch must be applied per
    // child and not per body.
    World().SetLayerCollision(5, 0, false);
    World().IgnoreCollision(*ColliderOf(ignoredLeg), *ColliderOf(scene.Find("Ground")));
    Listen(scene.Find("Ground"));
    Steps(80);
    EXPECT_NEAR(table->Position().y, 1.1f, 0.03f);
    // A bounce may begin the contact again, so more than one is accepted.
    EXPECT_GE(std::count(calls.begin(), calls.end(), "Ground:begin:Leg"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ground:begin:GhostLeg"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ground:begin:IgnoredLeg"), 0);
}

TEST_F(Contacts, SwitchingALayerPairOffLetsTouchingBodiesPassAndEndsZonesSilently) {
    Ground();
    SceneObject* lower = Box("Lower", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* upper = Box("Upper", {0, 1.5f, 0}, Kind::Dynamic);
    SceneObject* zone = Box("Zone", {0, 1.5f, 0}, Kind::Kinematic, {0.5f, 0.5f, 0.5f}, true);
    for (SceneObject* o : {lower, upper, zone})
        o->SetLayer(8);
    // Nobody else listens, which lets the last check compare the complete list.
    Listen(upper);
    Steps(30);
    EXPECT_NEAR(upper->Position().y, 1.5f, 0.05f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Upper:enter:Zone"), 1);
    calls.clear();
    // Lower, Upper and the zone share layer 8, so this one switch parts Upper from both others.
    // The ground is on another layer and still holds the boxes.
    World().SetLayerCollision(8, 8, false);
    Steps(30);
    // Upper now falls through Lower onto the ground, and leaves the zone without a word.
    EXPECT_NEAR(upper->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(lower->Position().y, 0.5f, 0.05f);
    EXPECT_EQ(calls, (Strings{"Upper:begin:Ground"}));
}

TEST_F(Contacts, AnIgnoredPairStopsBlockingAtTheNextStep) {
    Ground();
    SceneObject* hero = Box("Hero", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* wall = Box("Wall", {2, 1, 0}, Kind::Static, {0.5f, 2, 4});
    // The pair is ignored from inside its own begin message, while the hero is still being stopped
    // by the wall.
    Listen(hero)->onBegin = [&](const Engine::Collision& c) {
        if (c.object == wall)
            World().IgnoreCollision(*ColliderOf(hero), *c.collider);
    };
    Steps(5);
    for (int i = 0; i < 60; ++i) {
        // The speed is set again before each step because the first touch takes it away. At 0.1 m
        // a step, 60 steps leave ample room to pass x = 4.
        Body(hero)->SetVelocity({5, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Hero:begin:Wall"), 1);
    EXPECT_GT(hero->Position().x, 4);
    // Asked in the opposite order to the call that ignored the pair: the relation has no
    // direction.
    EXPECT_TRUE(World().IsIgnoringCollision(*ColliderOf(wall), *ColliderOf(hero)));
}

// The observer hears each message once, before either side, until it is taken off.
TEST_F(Contacts, AnObserverHearsEachMessageBeforeTheSides) {
    struct Observer : Engine::ContactObserver {
        // The observer writes into the same list as the logs, so positions in it show who was told
        // first.
        Strings* calls = nullptr;
        void OnContact(Kind kind, const Engine::Collider& a, const Engine::Collider& b) override {
            const char* what = kind == Kind::CollisionBegin ? "begin" : kind == Kind::ZoneEnter ? "enter" : "exit";
            calls->push_back(std::string("seen:") + what + ":" + a.Owner()->Name() + "+" + b.Owner()->Name());
        }
    } observer;
    observer.calls = &calls;
    World().SetContactObserver(&observer);
    Ground();
    SceneObject* ball = Ball("Ball", {0, 4, 0}, Kind::Dynamic);
    // The zone spans y 2.25 to 2.75. The falling ball enters it, leaves it below and then lands,
    // giving one message of each sort.
    SceneObject* zone = Box("Zone", {0, 2.5f, 0}, Kind::Static, {2, 0.5f, 2}, true);
    Listen(ball);
    Listen(zone);
    const double before = World().GetStats().stepSeconds;
    Steps(60);
    EXPECT_GT(World().GetStats().stepSeconds, before);
    for (const char* what : {"enter", "exit", "begin"}) {
        SCOPED_TRACE(what);
        // rfind with position 0 matches at the start of the string and nowhere else, so this is a
        // prefix test.
        const auto seen = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(std::string("seen:") + what + ":", 0) == 0;
        });
        ASSERT_NE(seen, calls.end());
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [&](const std::string& c) { return c.rfind(std::string("seen:") + what, 0) == 0; }),
                  1);
        const auto heard = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind("Ball:" + std::string(what) + ":", 0) == 0;
        });
        ASSERT_NE(heard, calls.end());
        // Both iterators point into `calls`, so the smaller one is the earlier message.
        EXPECT_LT(seen, heard);
    }

    World().SetContactObserver(nullptr);
    calls.clear();
    // Back at y = 2 the ball overlaps the zone again and then falls, so there are new messages for
    // the observer to miss.
    ball->SetPosition({0, 2, 0});
    Steps(60);
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("seen:", 0) == 0; }));
    // Without this the check above would also pass if no message had been sent to anyone.
    EXPECT_FALSE(calls.empty());
}

} // namespace
