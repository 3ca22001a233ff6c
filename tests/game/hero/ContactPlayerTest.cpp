/*
 * Plays short runs in which the hero meets tagged boxes, solid or trigger zones, and checks what
 * each tag does to its life, its copies, its sounds and the game's state. The fixture adds a sound
 * service to the run; a test then sets bonuses, calls Play, places a part and steps frames until
 * the contact has had its effect. Ends of a run are scheduled, so several tests look just before
 * and just after the delay. Two tests also swap the preference store for one on disk, to see when
 * coins and level are committed together.
 */
#include "game/hero/ContactPlayer.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/DataManager.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Clone.h"
#include "game/hero/RunFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using TestSupport::RunFixture;

namespace {

// Shared by the tests below: Part and ZoneOnHero cause contacts, the other helpers read what
// followed from them.
class Contacts : public RunFixture {
public:
    /// The run with the hub's sound service on the silent device, so that the effects' channels count their plays.
    Contacts() {
        Engine::SceneObject* hub = scene.CreateObject("ZOManager");
        // The hub sleeps until its config and its two child services are attached, so they wake
        // together with SoundEffect already on.
        hub->SetActive(false);
        auto config = std::make_shared<Tessel::ZOConfig>();
        config->SoundEffect = true;
        hub->AddComponent<Tessel::ZOManager>()->zoConfig = config;
        scene.CreateObject("ZODataManager", hub)->AddComponent<Tessel::ZODataManager>();
        scene.CreateObject("SoundManager", hub)->AddComponent<Tessel::SoundManager>();
        hub->SetActive(true);
        Frames(1);
    }

    Engine::SceneObject& Course() { return *TheGame().map()->Owner(); }
    ContactPlayer& Rules() { return *Hero().Owner()->GetComponent<ContactPlayer>(); }

    /// A part of the course with a box collider, solid or a zone.
    Engine::SceneObject* Part(const std::string& tag, Engine::Vec3 at, Engine::Vec3 size, bool zone,
                              Engine::SceneObject* parent = nullptr) {
        // Without a parent the part goes under the course, and so is destroyed along with it.
        Engine::SceneObject* o = scene.CreateObject(tag, parent ? parent : &Course());
        o->SetTag(tag);
        o->SetPosition(at);
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(zone);
        return o;
    }
    /// A zone dropped around the hero for a few frames, then taken away.
    void ZoneOnHero(const std::string& tag) {
        // The box is 1 high and centred 0.9 above the hero's position, so it spans 0.4 to 1.4 and
        // meets the body, not the ground.
        Engine::SceneObject* zone =
            Part(tag, Hero().Owner()->Position() + Engine::Vec3{0, 0.9f, 0}, {0.6f, 1, 0.6f}, true);
        // The hero has two frames to touch the zone. It is then destroyed so that it can't count
        // as a second hit, and one more frame lets the removal take effect: a call costs three
        // frames of running.
        Frames(2);
        scene.Destroy(zone);
        Frames(1);
    }
    int Plays(const std::string& channel) {
        const Tessel::ZOManager* hub = ZOBehaviour::ZOMANAGER.Get();
        const Tessel::SoundManager* sound = hub ? hub->soundManager() : nullptr;
        // A missing service fails the test and gives -1, which no expected count equals. A channel
        // without an entry simply counts as 0 plays.
        if (!sound) {
            ADD_FAILURE() << "no sound service";
            return -1;
        }
        const auto& effects = sound->Effects();
        const auto it = effects.find(channel);
        return it == effects.end() ? 0 : it->second.plays;
    }
    std::vector<std::string> CloneNames() {
        std::vector<std::string> names;
        // Copies are listed in the order in which they will be sacrificed; an empty handle shows
        // as "?" instead of being followed.
        for (const auto& c : Hero().clone)
            names.push_back(c ? c->Name() : "?");
        return names;
    }
    float Shake() { return Korvel::ZOBehaviour::CAM->zoCamera->Owner()->GetComponent<CameraShake>()->shakeDuration; }
};

TEST_F(Contacts, TheHeroTemplateCarriesTheRulesAndTheConfetti) {
    ContactPlayer& rules = Rules();
    EXPECT_EQ(rules.Life(), 1);
    ASSERT_TRUE(rules.confetti);
    EXPECT_TRUE(rules.confetti->Root());
}

// The parameter chooses the kind of contact: false makes the part solid, true makes it a trigger
// zone.
class DieInstant : public Contacts, public ::testing::WithParamInterface<bool> {};

TEST_P(DieInstant, KillsWhateverTheBonuses) {
    const bool zone = GetParam();
    {
        // All three bonuses are on at once, so a death proves that none of them stands in the way.
        Hero().SetInvincible();
        Hero().SetProtection();
        Hero().SetAllies();
        Play();
        Part("DieInstant", {0, 0.5f, 3}, {4, 1, 0.5f}, zone);
        // Stops on the frame of the death, so the shake is read straight after the hit; one second
        // is the limit if no death comes.
        for (int i = 0; i < FramesIn(1.0) && !Hero().lose; ++i)
            Frames(1);
        EXPECT_TRUE(Hero().lose);
        EXPECT_GT(Shake(), 0);
        Frames(1);
        EXPECT_EQ(Hero().nbClone, 6) << "no copy is sacrificed";
        EXPECT_EQ(Rules().Life(), 1) << "the shield does not absorb it";
        EXPECT_EQ(Plays("LoseHit"), 1);
    }
}
INSTANTIATE_TEST_SUITE_P(CollisionOrZone, DieInstant, ::testing::Bool());

// Protection and ChargeAuto share one absorbed hit, whichever of them is on.
struct AbsorbCase {
    const char* name;
    bool protection, chargeAuto;
};
// The third row shows that the bonuses don't add up: with both on, still one hit is absorbed and
// the second kills.
const AbsorbCase ABSORBS[] = {{"Protection", true, false}, {"ChargeAuto", false, true}, {"both", true, true}};

class Absorb : public Contacts, public ::testing::WithParamInterface<AbsorbCase> {};

TEST_P(Absorb, ExactlyOneObstacleBetweenProtectionAndChargeAuto) {
    const AbsorbCase& c = GetParam();
    {
        if (c.protection)
            Hero().SetProtection();
        if (c.chargeAuto)
            Hero().SetChargeAuto();
        Play();
        ZoneOnHero("Obstacle");
        EXPECT_FALSE(Hero().lose);
        // Life starts at 1, so the absorbed hit leaves 0 and nothing remains for the next
        // obstacle.
        EXPECT_EQ(Rules().Life(), 0);
        // A second of running separates the two contacts, so they can't be taken for one hit.
        Frames(FramesIn(1.0));
        ZoneOnHero("Obstacle");
        EXPECT_TRUE(Hero().lose) << "the second obstacle kills";
    }
}
INSTANTIATE_TEST_SUITE_P(Bonuses, Absorb, ::testing::ValuesIn(ABSORBS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Contacts, AnObstacleHitSolidIsAbsorbedOnceThenKills) {
    Hero().SetProtection();
    Play();
    // The box spans x from -2 to 2 and z from 2.75 to 3.25, right across the hero's path, so it
    // can't be missed.
    Part("Obstacle", {0, 0.5f, 3}, {4, 1, 0.5f}, false);
    Frames(FramesIn(1.0));
    EXPECT_FALSE(Hero().lose);
    EXPECT_EQ(Rules().Life(), 0);
    EXPECT_FALSE(Hero().ShieldInstance()->ActiveSelf()) << "the shield broke";
    // Half the depth is 0.25, so the near face lies 0.05 ahead of the hero's centre: the second
    // contact comes at once, wherever the first left the hero.
    Part("Obstacle", Hero().Owner()->Position() + Engine::Vec3{0, 0.5f, 0.3f}, {4, 1, 0.5f}, false);
    Frames(FramesIn(1.0));
    EXPECT_TRUE(Hero().lose);
}

// Counts the hits a full set of bonuses takes: one for the shield, six for the copies, and the
// eighth kills.
TEST_F(Contacts, ShieldFirstThenTheSixCopiesInOrderThenDeath) {
    Hero().SetProtection();
    Hero().SetAllies();
    Play();
    ASSERT_EQ(Hero().nbClone, 6);
    ZoneOnHero("Obstacle");
    EXPECT_EQ(Rules().Life(), 0);
    EXPECT_EQ(Hero().nbClone, 6);
    Frames(FramesIn(1.0));
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // Fetched before the hit, because the sacrifice takes the copy off the list; the object
        // itself stays in the scene and is inspected afterwards.
        Engine::SceneObject* next = Hero().clone.front().Get();
        ASSERT_EQ(next->Name(), "Clone" + std::to_string(i));
        // Taken before the swap. Copies run behind the hero, so changing places must lower the
        // hero's z by more than 0.5 even though it runs on for the three frames of ZoneOnHero.
        const Engine::Vec3 heroAt = Hero().Owner()->Position();
        const Engine::Vec3 copyAt = next->Position();
        ZoneOnHero("Obstacle");
        EXPECT_FALSE(Hero().lose);
        EXPECT_EQ(Hero().nbClone, 6 - i);
        EXPECT_EQ(Hero().clone.size(), static_cast<size_t>(6 - i));
        EXPECT_LT(Hero().Owner()->Position().z, heroAt.z - 0.5f) << "the hero took the copy's place";
        EXPECT_NEAR(next->Position().z, heroAt.z, 0.5f) << "the copy fell where the hero was";
        // The fallen copy's animation is switched off, unlike that of the copies still running.
        EXPECT_FALSE(next->GetComponent<Clone>()->anim->Enabled());
        (void)copyAt;
    }
    ZoneOnHero("Obstacle");
    EXPECT_TRUE(Hero().lose) << "the eighth obstacle kills";
}

TEST_F(Contacts, ACrowdRunningIntoAWallSpendsEveryCopyThenDies) {
    // Each sacrifice leaves a fallen copy at the wall, in the way of the next run at it: the hero must reach the
    // wall again over them, not push against them for ever.
    Hero().SetAllies();
    Play();
    // A solid wall 6.4 wide and 3 high stays in place, unlike a zone from ZoneOnHero, so the same
    // obstacle has to be hit seven times.
    Part("Obstacle", Hero().Owner()->Position() + Engine::Vec3{0, 0.5f, 4}, {6.4f, 3, 0.5f}, false);
    // Thirty seconds leave time for six sacrifices, the run back to the wall after each, and the
    // death.
    Frames(FramesIn(30.0));
    EXPECT_EQ(Hero().nbClone, 0);
    EXPECT_TRUE(Hero().lose);
}

TEST_F(Contacts, AnInvincibleHeroKnocksAnObstacleAwayAndPassesThrough) {
    Hero().SetInvincible();
    Play();
    // The obstacle hangs under a parent that carries the clip player, as a moving part would, so
    // the test can see the knock reach up to the parent's animation.
    Engine::SceneObject* mover = scene.CreateObject("Mover", &Course());
    auto* clip = mover->AddComponent<Engine::ClipPlayer>();
    Engine::SceneObject* obstacle = Part("Obstacle", {0, 0.5f, 3}, {2, 1, 0.5f}, false, mover);
    // There is no body beforehand, so the one found later was added by the knock.
    ASSERT_FALSE(obstacle->GetComponent<Engine::RigidBody>());
    Frames(FramesIn(1.0));
    EXPECT_FALSE(Hero().lose);
    Engine::RigidBody* body = obstacle->GetComponent<Engine::RigidBody>();
    ASSERT_TRUE(body) << "given a body";
    EXPECT_FALSE(clip->Enabled()) << "the obstacle's parent's clips stop";
    EXPECT_EQ(body->Drag(), 0);
    // The extra half second lets the throw show in y and carries the hero past z 4, beyond the
    // obstacle's place at z 3.
    Frames(FramesIn(0.5));
    EXPECT_GT(obstacle->Position().y, 0.5f) << "thrown upwards";
    EXPECT_GT(Hero().Owner()->Position().z, 4.0f) << "the hero passes through";
    EXPECT_EQ(Rules().Life(), 1);
}

TEST_F(Contacts, WaterDragsTheBonesWhileInsideAndLetsThemGoOutside) {
    Play();
    Part("Water", {0, 1, 4}, {4, 2, 2}, true);
    // Reads the drags afresh on each call. The hero's own collider, the head and colliders without
    // a body are left out.
    auto boneDrags = [&] {
        std::vector<float> drags;
        for (const auto& c : Hero().RagdollColliders())
            if (c && c->Owner() != Hero().Owner() && c->Owner()->Name() != "mixamorig:Head")
                if (auto* bone = c->Owner()->GetComponent<Engine::RigidBody>())
                    drags.push_back(bone->Drag());
        return drags;
    };
    // The water reaches from z 3 to z 5, so at 3.5 the hero is well inside it.
    while (Hero().Owner()->Position().z < 3.5f)
        Frames(1);
    for (float d : boneDrags())
        EXPECT_EQ(d, 10.0f);
    Frames(FramesIn(1.0));
    // Past z 6 the hero has left the water; without this check a drag of 0 would be asked for
    // while it might still be inside.
    ASSERT_GT(Hero().Owner()->Position().z, 6.0f);
    for (float d : boneDrags())
        EXPECT_EQ(d, 0.0f);
}

TEST_F(Contacts, TheFinishStoresCoinsDropsConfettiPlaysWinAndWinsLater) {
    TheGame().map()->nbCoins = 37;
    Play();
    Engine::SceneObject* finish = Part("Finish", {0, 1, 3}, {4, 2, 0.5f}, true);
    // The finish stands at z 3; the limit of 6 ends the loop if the hero should run through it
    // without winning.
    while (!Hero().win && Hero().Owner()->Position().z < 6)
        Frames(1);
    ASSERT_TRUE(Hero().win);
    EXPECT_EQ(ZOBehaviour::DATAMANAGER->GetCoins(), 37) << "stored at once";
    // Asserted, since front() on an empty list is undefined.
    ASSERT_EQ(finish->Children().size(), 1u);
    Engine::SceneObject* confetti = finish->Children().front();
    EXPECT_NEAR(Engine::Distance(confetti->Position(), finish->Position()), 0, 1e-4f);
    // A quaternion and its negative are the same turn, so the dot product of equal rotations is 1
    // or -1; hence the absolute value.
    EXPECT_NEAR(std::abs(Engine::Dot(confetti->LocalRotation(), Engine::Quat::Euler(180, 0, 0))), 1, 1e-4f);
    EXPECT_FALSE(finish->GetComponent<Engine::Collider>()->Enabled()) << "fires once";
    EXPECT_EQ(Plays("Win"), 1);
    // Brackets the delay: still playing 2.4 s after the finish, won by 2.6 s.
    Frames(FramesIn(2.4));
    EXPECT_EQ(TheGame().state(), Game::States::Playing);
    Frames(FramesIn(0.2));
    EXPECT_EQ(TheGame().state(), Game::States::Win);
}

/// The finish of a course worth 37 coins played on a store in a file of its own; `quit` ends the game 1 s after the
/// finish, before the Win. Gives what a second reader of the file sees just after the finish and at the end.
std::pair<std::map<std::string, int>, std::map<std::string, int>> FinishOnDisk(Contacts& t, bool quit) {
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "hd-finish-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(pattern) / "preferences.db";
    // Opens a second store on the file for each look, so it sees what has been committed and not
    // what the game's store still holds back. A key not yet written reads as 0.
    const auto committed = [&] {
        Engine::SqlitePreferenceStore reader(file);
        return std::map<std::string, int>{{"LEVEL1", reader.GetInt("LEVEL1")}, {"COINS1", reader.GetInt("COINS1")}};
    };
    std::pair<std::map<std::string, int>, std::map<std::string, int>> seen;
    {
        // The block sets the order of the end: the service is handed back first, then the store
        // closes, and then the folder is removed.
        Engine::SqlitePreferenceStore disk(file);
        Engine::ScopedService<Engine::PreferenceStore> onDisk(&disk);
        t.TheGame().map()->nbCoins = 37;
        t.Play();
        t.Part("Finish", {0, 1, 3}, {4, 2, 0.5f}, true);
        while (!t.Hero().win && t.Hero().Owner()->Position().z < 6)
            t.Frames(1);
        EXPECT_TRUE(t.Hero().win);
        EXPECT_EQ(ZOBehaviour::DATAMANAGER->GetCoins(), 37) << "read back at once";
        seen.first = committed();
        // One second after the finish is well before the win, due between 2.4 and 2.6 s, so at the
        // quit the level advance is still pending.
        if (quit) {
            t.Frames(Contacts::FramesIn(1.0));
            t.scene.Quit();
        } else {
            t.Frames(Contacts::FramesIn(2.6));
            EXPECT_EQ(t.TheGame().state(), Game::States::Win);
        }
        // Read while the game's store is still open, so the values can't owe their presence to its
        // closing.
        seen.second = committed();
    }
    std::filesystem::remove_all(pattern);
    return seen;
}

// Coins and level must land together: 0 and 0 on disk at the finish, then 2 and 37 after the win,
// though the game itself reads 37 coins from the start.
TEST_F(Contacts, AWonCoursesCoinsReachTheDiskOnlyWithItsLevelAdvance) {
    const auto [atFinish, atWin] = FinishOnDisk(*this, false);
    EXPECT_EQ(atFinish, (std::map<std::string, int>{{"LEVEL1", 0}, {"COINS1", 0}})) << "a crash here keeps neither";
    EXPECT_EQ(atWin, (std::map<std::string, int>{{"LEVEL1", 2}, {"COINS1", 37}}));
}

// The quit has to write what the win would have written, so the final values equal those of the
// completed win.
TEST_F(Contacts, QuittingBetweenTheFinishAndTheWinKeepsTheCoinsWithTheLevelAdvance) {
    const auto [atFinish, atQuit] = FinishOnDisk(*this, true);
    EXPECT_EQ(atFinish, (std::map<std::string, int>{{"LEVEL1", 0}, {"COINS1", 0}}));
    EXPECT_EQ(atQuit, (std::map<std::string, int>{{"LEVEL1", 2}, {"COINS1", 37}}));
}

TEST_F(Contacts, AWonHeroThatHitsAnObstacleFallsButNeverLoses) {
    Play();
    ZoneOnHero("Finish");
    ASSERT_TRUE(Hero().win);
    ZoneOnHero("Obstacle");
    EXPECT_TRUE(Hero().lose);
    // Three seconds outlast both delays, about 1 s for a loss and 2.5 s for a win. The hero's lose
    // flag is set by the fall, but the game's state still ends as Win.
    Frames(FramesIn(3.0));
    EXPECT_EQ(TheGame().state(), Game::States::Win);
}

TEST_F(Contacts, DeathAfloatOrAloftPlaysTheQuietFall) {
    Play();
    // The flag alone is enough to change the sound; no water is placed in the course.
    Hero().swim = true;
    ZoneOnHero("Obstacle");
    ASSERT_TRUE(Hero().lose);
    EXPECT_EQ(Plays("LoseNoHit"), 1);
    EXPECT_EQ(Plays("LoseHit"), 0);
}

TEST_F(Contacts, ADeathLosesOneSecondLater) {
    Play();
    ZoneOnHero("Obstacle");
    ASSERT_TRUE(Hero().lose);
    // Brackets the delay between 0.9 and 1.1 s after the hit; the few frames ZoneOnHero itself
    // uses fit in that margin.
    Frames(FramesIn(0.9));
    EXPECT_EQ(TheGame().state(), Game::States::Playing);
    Frames(FramesIn(0.2));
    EXPECT_EQ(TheGame().state(), Game::States::Lose);
}

// The parameter is the tag of the zone, and so the kind of end that gets scheduled.
class CancelledEnd : public Contacts, public ::testing::WithParamInterface<const char*> {};

TEST_P(CancelledEnd, ADestroyedCourseCancelsTheScheduledEnd) {
    const char* end = GetParam();
    {
        Play();
        ZoneOnHero(end);
        scene.Destroy(&Course());
        // Longer than the delay of either end, so one that had survived the course would have
        // changed the state by now.
        Frames(FramesIn(3.0));
        EXPECT_EQ(TheGame().state(), Game::States::Playing);
    }
}
INSTANTIATE_TEST_SUITE_P(DeathOrFinish, CancelledEnd, ::testing::Values("Obstacle", "Finish"));

TEST_F(Contacts, CopiesDropTheHeroRulesAndKeepTheirPlaceBehindIt) {
    Hero().SetAllies();
    Play();
    Frames(1);
    ASSERT_EQ(Hero().clone.size(), 6u);
    for (const auto& c : Hero().clone) {
        EXPECT_FALSE(c->GetComponent<ContactPlayer>());
        EXPECT_FALSE(c->GetComponent<Player>());
        EXPECT_EQ(c->Layer(), 8);
    }
    Frames(FramesIn(1.0));
    const float z = Hero().Owner()->Position().z;
    // Makes sure the hero has really run, so that the spacing is measured in motion and not at the
    // start.
    ASSERT_GT(z, 3.0f);
    for (int i = 0; i < 6; ++i) {
        // Copies keep one unit between them: the first is at z - 1, the sixth at z - 6, each
        // within 0.05.
        EXPECT_NEAR(Hero().clone[i]->Position().z, z - static_cast<float>(i + 1), 0.05f) << i;
        EXPECT_EQ(Hero().clone[i]->GetComponent<Clone>()->anim->speed, Anim().speed) << i;
    }
}

TEST_F(Contacts, StandingCopiesCelebrateTheHeroVictory) {
    Hero().SetAllies();
    Play();
    Frames(FramesIn(0.5));
    ZoneOnHero("Finish");
    ASSERT_TRUE(Hero().win);
    Frames(FramesIn(1.0));
    // The hero is checked first, because its copies are expected to be in the same state.
    ASSERT_EQ(Anim().CurrentState(), "Victory");
    for (const auto& c : Hero().clone)
        EXPECT_EQ(c->GetComponent<Clone>()->anim->CurrentState(), "Victory") << c->Name();
}

TEST_F(Contacts, ACopyThatFallsByItselfLeavesTheListSoTheNextSacrificeTakesTheNext) {
    Hero().SetAllies();
    Play();
    Frames(FramesIn(0.5));
    Engine::SceneObject* third = Hero().clone[2].Get();
    // Only 0.3 deep where copies run one unit apart, and gone after two frames, so it strikes the
    // third copy and spares its neighbours and the hero.
    Engine::SceneObject* zone = Part("Obstacle", third->Position() + Engine::Vec3{0, 0.9f, 0}, {0.6f, 1, 0.3f}, true);
    Frames(2);
    scene.Destroy(zone);
    Frames(1);
    EXPECT_EQ(Hero().nbClone, 5);
    EXPECT_EQ(CloneNames(), (std::vector<std::string>{"Clone1", "Clone2", "Clone4", "Clone5", "Clone6"}));
    EXPECT_FALSE(Hero().lose);
    // Clone3 has already left the list, yet the sacrifice still takes the front one, Clone1, and
    // the rest keep their order.
    ZoneOnHero("Obstacle");
    EXPECT_EQ(CloneNames(), (std::vector<std::string>{"Clone2", "Clone4", "Clone5", "Clone6"}));
}

// Pictures of a sacrifice for a human eye, drawn offscreen into the folder named by HD_CONTACT_SHOTS; skipped without
// it or without offscreen drawing.
TEST_F(Contacts, PicturesOfACopySwappedIntoTheHeroPlace) {
    const char* dir = std::getenv("HD_CONTACT_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_CONTACT_SHOTS names no folder";
    std::string error;
    auto context = Engine::OffscreenContext::Create(576, 1248, error);
    if (!context)
        GTEST_SKIP() << error;
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    renderer.SetContext(context.get());
    // The plain test course dressed for the eye: a sun, a track under the file of copies, a red block to run into.
    const Engine::Json dressing = Engine::Json::parse(R"({"objects": [
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"intensity": 1}}]},
      {"name": "Track", "position": [0, -0.5, 100], "scale": [6.4, 1, 400],
       "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Course/Track"]}}]},
      {"name": "Block", "position": [0, 0.7, 6.2], "scale": [1.8, 1.4, 1.0],
       "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Course/Barrier"]}}]}
    ]})");
    ASSERT_TRUE(Engine::LoadSceneDocument(scene, dressing, "dressing", &resources, false, error)) << error;
    Engine::Camera* camera = ZOBehaviour::CAM.Get()->zoCamera.Get();
    ASSERT_TRUE(camera);
    camera->Owner()->SetLocalRotation(Engine::Quat::Euler(20, 0, 0));
    // Puts the camera rig 7.2 behind the hero at a fixed height of 4.6. It is called again before
    // each picture's frame, since the hero has moved or been swapped back by then.
    const auto follow = [&] {
        Engine::SceneObject* rig = ZOBehaviour::CAM.Get()->Owner();
        const Engine::Vec3 at = Hero().Owner()->Position();
        rig->SetPosition({at.x, 4.6f, at.z - 7.2f});
    };
    Hero().SetAllies();
    Play();
    Frames(FramesIn(1.0));
    follow();
    Frames(1);
    const std::string folder = dir;
    EXPECT_TRUE(context->SaveScreenshot(folder + "/swap-0-before.png", error)) << error;
    ZoneOnHero("Obstacle");
    EXPECT_EQ(Hero().nbClone, 5);
    follow();
    Frames(1);
    EXPECT_TRUE(context->SaveScreenshot(folder + "/swap-1-swapped.png", error)) << error;
    Frames(FramesIn(0.5));
    follow();
    Frames(1);
    EXPECT_TRUE(context->SaveScreenshot(folder + "/swap-2-fallen.png", error)) << error;
    // The renderer was given a plain pointer, and the context ends with this test body while the
    // scene lives on in the fixture, so the link is cut first.
    renderer.SetContext(nullptr);
}

} // namespace
