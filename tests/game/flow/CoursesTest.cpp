#include "engine/anim/ClipPlayer.h"
#include "engine/anim/FollowConstraint.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "game/world/Enemy.h"
#include "game/world/EnemyDemon.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

using namespace Korvel;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

const std::string SHIPPED = std::string(HD_SOURCE_DIR) + "/content/Resources";

/// The courses the main scene lists, in order.
std::vector<std::string> ShippedCourses() {
    std::ifstream in(SHIPPED + "/Scenes/Main.json");
    const Engine::Json scene = Engine::Json::parse(in);
    for (const Engine::Json& object : scene["objects"])
        for (const Engine::Json& c : object.value("components", Engine::Json::array()))
            if (c["type"] == "ResourcesManager")
                return c["fields"]["maps3Upgrade"].get<std::vector<std::string>>();
    return {};
}

class Courses : public TestSupport::GameFixture, public ::testing::WithParamInterface<std::string> {
public:
    Courses() : GameFixture(SHIPPED) {}

    Map* Build() {
        auto tpl = resources.Load<Engine::TemplateAsset>(GetParam());
        EXPECT_TRUE(tpl && tpl->Root()) << GetParam() << " does not load";
        if (!tpl || !tpl->Root())
            return nullptr;
        SceneObject* course = scene.Instantiate(*tpl->Root());
        return course->GetComponent<Map>();
    }

    /// The world positions of the animated part and everything below it.
    static std::vector<Vec3> Pose(SceneObject& part) {
        std::vector<Vec3> out{part.Position()};
        for (const SceneObject* child : part.Children())
            out.push_back(child->Position());
        return out;
    }
};

/// The holds that win each course, as tools/make-courses works them out from the course descriptions.
const Engine::Json& CourseHolds() {
    static const Engine::Json holds = [] {
        std::ifstream in(std::string(HD_TEST_DATA) + "/CourseHolds.json");
        return Engine::Json::parse(in, nullptr, false);
    }();
    return holds;
}

TEST(CourseList, TheMainSceneShipsFifteenCoursesInOrderEachWithItsSolution) {
    const std::vector<std::string> courses = ShippedCourses();
    ASSERT_GE(courses.size(), 15u);
    for (size_t i = 0; i < courses.size(); ++i) {
        EXPECT_EQ(courses[i], "Levels/Level" + std::to_string(i + 1));
        EXPECT_TRUE(CourseHolds().contains("Level" + std::to_string(i + 1))) << courses[i];
    }
}

TEST_P(Courses, HaveOneHeroARigThatFollowsItAndAFinishAhead) {
    Map* map = Build();
    ASSERT_TRUE(map);
    SceneObject* course = map->Owner();

    std::vector<SceneObject*> heroes;
    std::vector<SceneObject*> all{course};
    for (size_t i = 0; i < all.size(); ++i) {
        for (SceneObject* child : all[i]->Children())
            all.push_back(child);
        if (all[i]->Name() == "Player")
            heroes.push_back(all[i]);
    }
    ASSERT_EQ(heroes.size(), 1u);
    SceneObject* hero = heroes[0];
    EXPECT_EQ(hero->Layer(), 8);
    ASSERT_TRUE(hero->GetComponent<Player>());
    EXPECT_EQ(ZOBehaviour::PLAYER.Get(), hero->GetComponent<Player>()) << "the course's hero registered itself";
    EXPECT_NEAR(hero->Position().z, 0, 1e-4f);
    EXPECT_NEAR(hero->Forward().z, 1, 1e-4f) << "facing +Z";

    const auto rigs = course->GetComponentsInChildren<Cam>();
    ASSERT_EQ(rigs.size(), 1u);
    Cam* rig = rigs[0];
    EXPECT_EQ(ZOBehaviour::CAM.Get(), rig) << "the course's rig registered itself";
    Engine::Camera* camera = rig->zoCamera.Get();
    ASSERT_TRUE(camera) << "the rig's camera is found";
    EXPECT_EQ(camera->fieldOfView, Cam::FOV_NORMAL);
    EXPECT_TRUE(camera->Owner()->GetComponent<CameraShake>());
    auto* follow = rig->Owner()->GetComponent<Engine::FollowConstraint>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->target.Get(), hero);
    EXPECT_LT(follow->offset.z, 0) << "behind";
    EXPECT_GT(follow->offset.y, 0) << "above";

    bool finishAhead = false;
    for (Engine::Collider* zone : course->GetComponentsInChildren<Engine::Collider>())
        if (zone->Owner()->Tag() == "Finish") {
            EXPECT_TRUE(zone->IsTrigger());
            const float z = zone->Owner()->Position().z;
            // 60 to 70 units at 5 units per second: 12 to 14 s of a run with a gauge flowing at 1/14 per second.
            EXPECT_GT(z, 55);
            EXPECT_LT(z, 70);
            finishAhead = true;
        }
    EXPECT_TRUE(finishAhead);
}

/// The tags of the unrotated box zones of `course` that hold `point`.
std::vector<std::string> ZonesAt(SceneObject& course, Vec3 point) {
    std::vector<std::string> tags;
    for (Engine::BoxCollider* box : course.GetComponentsInChildren<Engine::BoxCollider>()) {
        if (!box->IsTrigger())
            continue;
        const SceneObject& o = *box->Owner();
        const Vec3 scale = o.LossyScale();
        const Vec3 centre =
            o.Position() + Vec3{box->Center().x * scale.x, box->Center().y * scale.y, box->Center().z * scale.z};
        const Vec3 half{box->Size().x * scale.x / 2, box->Size().y * scale.y / 2, box->Size().z * scale.z / 2};
        if (std::abs(point.x - centre.x) <= half.x && std::abs(point.y - centre.y) <= half.y &&
            std::abs(point.z - centre.z) <= half.z)
            tags.push_back(o.Tag());
    }
    return tags;
}

TEST_P(Courses, EndARunThatLeavesTheLane) {
    Map* map = Build();
    ASSERT_TRUE(map);
    SceneObject& course = *map->Owner();
    const auto has = [](const std::vector<std::string>& tags, const std::string& tag) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };
    // Thrown off the side, swum off it, fallen through a hole or past the end: each ends the run, none for ever.
    const struct {
        const char* where;
        Vec3 point;
    } off[] = {{"beside the lane on the left", {-11.5f, 0, 30}},
               {"beside the lane on the right", {11.5f, 2, 50}},
               {"far below the lane", {0, -40, 20}},
               {"below and past the end", {0, -35, 150}},
               {"off the side past the end", {-11.5f, 0, 200}}};
    for (const auto& probe : off)
        EXPECT_TRUE(has(ZonesAt(course, probe.point), "DieInstant")) << probe.where;
    EXPECT_FALSE(has(ZonesAt(course, {0, 1, 10}), "DieInstant")) << "the lane itself is safe";
    // A hero that sinks a little into a hole, wedged against its far edge, is in its spikes' zone.
    for (SceneObject* o : course.Children()) {
        const std::string& name = o->Name();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "Hole") == 0) {
            EXPECT_TRUE(has(ZonesAt(course, o->Position() + Vec3{0, -0.2f, 1.2f}), "DieInstant")) << name;
        }
    }
    // A hero thrown over the arch still crosses the finish line.
    bool finish = false;
    for (SceneObject* o : course.Children())
        if (o->Name() == "Finish")
            finish = has(ZonesAt(course, o->Position() + Vec3{0, 10, 0.6f}), "Finish");
    EXPECT_TRUE(finish) << "the finish zone reaches 10 units above the line";
}

TEST_P(Courses, AnimatedPartsHaveTheirClipsAndMoveWithTheGauge) {
    Map* map = Build();
    ASSERT_TRUE(map);
    ASSERT_GE(map->anim.size(), 1u) << "a moving obstacle at least";
    ASSERT_EQ(map->nameAnim.size(), map->anim.size());
    Player* hero = ZOBehaviour::PLAYER.Get();
    ASSERT_TRUE(hero);

    // The gauge swept over its range in steps of half a second of clip time.
    constexpr int STEPS = 28;
    std::vector<std::vector<Vec3>> poses[STEPS + 1];
    for (int g = 0; g <= STEPS; ++g) {
        hero->slideValue = static_cast<float>(g) / STEPS;
        map->PlayAnimation();
        for (size_t k = 0; k < map->anim.size(); ++k) {
            Engine::ClipPlayer* part = map->anim[k].Get();
            ASSERT_TRUE(part) << k;
            if (g == 0) {
                const Engine::AnimationClip* clip = part->FindClip(map->nameAnim[k]);
                ASSERT_TRUE(clip) << map->nameAnim[k];
                EXPECT_FLOAT_EQ(clip->length, 14) << map->nameAnim[k] << ": the gauge's full range";
                EXPECT_EQ(part->Owner()->Name(), map->nameAnim[k]) << "each part plays the clip named after it";
                // A part is dangerous, or is the bridge over a deadly hole.
                bool solid = false;
                for (Engine::Collider* c : part->Owner()->GetComponentsInChildren<Engine::Collider>())
                    solid = solid || c->Owner()->Tag() == "Obstacle" || c->Owner()->Tag() == "DieInstant" ||
                            c->Owner()->Name() == "Bridge";
                EXPECT_TRUE(solid) << map->nameAnim[k];
            }
            poses[g].push_back(Pose(*part->Owner()));
        }
    }
    // Gates hold still while they are shut, so a part shows one pose over long stretches of the gauge; but each one
    // moves somewhere in the range.
    for (size_t k = 0; k < map->anim.size(); ++k) {
        SCOPED_TRACE(map->nameAnim[k]);
        bool moves = false;
        for (int g = 1; g <= STEPS; ++g)
            moves = moves || poses[g][k] != poses[0][k];
        EXPECT_TRUE(moves);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, ""), 0);
}

std::string CourseName(const ::testing::TestParamInfo<std::string>& course) {
    return course.param.substr(course.param.rfind('/') + 1);
}

/// What the hero touched, in order: the tags of the solid colliders it hit and of the zones it entered.
class ContactLog : public Engine::Behaviour {
    ENGINE_COMPONENT(ContactLog, Engine::Behaviour)
public:
    std::vector<std::string> tags;

protected:
    void OnCollisionBegin(const Engine::Collision& collision) override { Add(collision.object->Tag()); }
    void OnZoneEnter(Engine::Collider& other) override { Add(other.Owner()->Tag()); }

private:
    void Add(const std::string& tag) {
        // Water only slows a fallen body; what matters is what the hero ran into.
        if (tag != "Untagged" && tag != "Water" && !tag.empty())
            tags.push_back(tag);
    }
};
ENGINE_REGISTER(ContactLog) {}

/// One hold of the time control: when the hero has run to `holdAt`, hold, drag the gauge to `dragTo` over 12 frames,
/// and let go two frames later.
struct Hold {
    float holdAt;
    float dragTo;
};

struct Playthrough {
    std::string course;
    int level;
    std::vector<Hold> holds;
};

/// A run of a shipped course in the game, with the time control worked as a player's drags work it.
class CoursePlay : public TestSupport::GameFixture, public ::testing::WithParamInterface<Playthrough> {
public:
    CoursePlay() : GameFixture(SHIPPED) { Engine::RegisterTypes<ContactLog>(); }

    /// Runs the course from Play for up to 20 s with these holds; the tags touched until the finish, if reached.
    std::vector<std::string> Run(const std::vector<Hold>& holds, float& seconds) {
        prefs.SetInt("LEVEL1", GetParam().level);
        std::string error;
        // The test scene with the shipped list of courses, so that the stored level picks the course to play.
        std::ifstream in(std::string(HD_TEST_DATA) + "/Main.json");
        Engine::Json doc = Engine::Json::parse(in);
        const std::function<void(Engine::Json&)> list = [&](Engine::Json& object) {
            if (object.contains("components"))
                for (Engine::Json& c : object["components"])
                    if (c["type"] == "ResourcesManager")
                        c["fields"]["maps3Upgrade"] = ShippedCourses();
            if (object.contains("children"))
                for (Engine::Json& child : object["children"])
                    list(child);
        };
        for (Engine::Json& object : doc["objects"])
            list(object);
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "Main.json", &resources, false, error)) << error;
        MenuGame* screen = scene.Find("Game/Canvas/MenuGame")->GetComponent<MenuGame>();
        screen->Gauge.Reset(scene.CreateObject("Gauge", screen->Owner())->AddComponent<Engine::Slider>());
        Frames(1);
        Game* game = ZOBehaviour::GAME.Get();
        Player* hero = ZOBehaviour::PLAYER.Get();
        EXPECT_TRUE(game && hero);
        if (!game || !hero)
            return {};
        EXPECT_EQ(game->map()->Owner()->Name(), GetParam().course + " (Copy)");
        auto* contacts = hero->Owner()->AddComponent<ContactLog>();
        const auto demons = game->map()->Owner()->GetComponentsInChildren<EnemyDemon>();
        EnemyDemon* demon = demons.empty() ? nullptr : demons[0];
        const auto runners = game->map()->Owner()->GetComponentsInChildren<Enemy>();
        hasDemon = demon != nullptr;
        Engine::Slider& gauge = *screen->Gauge.Get();
        game->SetState(Game::States::Playing);
        const double start = scene.GetTime().PreciseSeconds();
        size_t next = 0;
        int dragFrame = -1;
        float dragFrom = 0;
        for (int frame = 0; frame < 20 * 60; ++frame) {
            if (dragFrame < 0 && next < holds.size() && hero->Owner()->Position().z >= holds[next].holdAt) {
                hero->isPaused = true;
                dragFrame = 0;
                dragFrom = gauge.Value();
            }
            if (dragFrame >= 0) {
                ++dragFrame;
                const float share = std::min(1.0f, dragFrame / 12.0f);
                gauge.SetValue(dragFrom + (holds[next].dragTo - dragFrom) * share);
                if (dragFrame >= 14) {
                    hero->isPaused = false;
                    dragFrame = -1;
                    ++next;
                }
            }
            Frames(1);
            if (demon && demon->touchSomething && !demonFell) {
                demonFell = true;
                demonFellAt = demon->Owner()->Position().z;
            }
            if (hero->win || hero->lose)
                break;
        }
        seconds = static_cast<float>(scene.GetTime().PreciseSeconds() - start);
        std::vector<std::string> tags = contacts->tags;
        won = hero->win;
        lost = hero->lose;
        runnersStanding = 0;
        for (Enemy* runner : runners)
            if (runner->col.Get() && runner->col.Get()->Enabled())
                ++runnersStanding;
        // The moving part nearest to where the demon fell.
        float nearest = 1e9f;
        for (size_t k = 0; demonFell && k < game->map()->anim.size(); ++k) {
            const float d = std::abs(game->map()->anim[k].Get()->Owner()->Position().z - demonFellAt);
            if (d < nearest) {
                nearest = d;
                demonFellBy = game->map()->nameAnim[k];
            }
        }
        // Past the delayed switch of either end.
        Frames(3 * 60);
        end = game->state();
        return tags;
    }

    bool won = false;  ///< the hero reached the finish
    bool lost = false; ///< the hero fell
    bool hasDemon = false;
    bool demonFell = false;
    float demonFellAt = 0;
    std::string demonFellBy; ///< the moving part nearest to the demon's fall
    int runnersStanding = 0; ///< sword runners still on their feet at the end
    Game::States end = Game::States::Playing;
};

// With the gauge left to itself every course puts a moving part in the hero's way and the run is lost; with a drag
// before each one, the run reaches the finish without touching anything, in 12 to 15 s, and is won.
TEST_P(CoursePlay, IsLostWithoutTheTimeControlAndWonWithIt) {
    float seconds = 0;
    const std::vector<std::string> idle = Run({}, seconds);
    ASSERT_FALSE(idle.empty());
    EXPECT_NE(idle.front(), "Finish") << "an untouched gauge puts a moving part across the lane";
    EXPECT_TRUE(lost);
    EXPECT_FALSE(won);
    EXPECT_EQ(end, Game::States::Lose);
}

TEST_P(CoursePlay, IsWonByDraggingTheGaugeBeforeEachMovingPart) {
    float seconds = 0;
    const std::vector<std::string> tags = Run(GetParam().holds, seconds);
    EXPECT_EQ(tags, std::vector<std::string>{"Finish"});
    EXPECT_TRUE(won);
    EXPECT_FALSE(lost);
    EXPECT_EQ(end, Game::States::Win);
    EXPECT_GT(seconds, 12);
    EXPECT_LT(seconds, 15.5f);
    // A racing demon is felled by the block posed into its lane, and sword runners by what stood in their way.
    if (hasDemon) {
        EXPECT_TRUE(demonFell);
        EXPECT_EQ(demonFellBy.rfind("Lane", 0), 0u) << demonFellBy;
    }
    EXPECT_EQ(runnersStanding, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
}

// The holds are the intended solutions, written by tools/make-courses beside the courses: hold a few units before
// each moving part (further for the block that fells a racing demon) and drag the gauge to a pose where it stands
// clear.
std::vector<Playthrough> Playthroughs() {
    std::vector<Playthrough> out;
    const std::vector<std::string> courses = ShippedCourses();
    for (size_t i = 0; i < courses.size(); ++i) {
        Playthrough run{courses[i].substr(courses[i].rfind('/') + 1), static_cast<int>(i + 1), {}};
        if (CourseHolds().contains(run.course))
            for (const Engine::Json& h : CourseHolds()[run.course])
                run.holds.push_back({h["at"].get<float>(), h["to"].get<float>()});
        out.push_back(run);
    }
    return out;
}

void PrintTo(const Playthrough& run, std::ostream* out) {
    *out << run.course;
}

std::string PlaythroughName(const ::testing::TestParamInfo<Playthrough>& run) {
    return run.param.course;
}

INSTANTIATE_TEST_SUITE_P(Shipped, CoursePlay, ::testing::ValuesIn(Playthroughs()), PlaythroughName);

INSTANTIATE_TEST_SUITE_P(Shipped, Courses, ::testing::ValuesIn(ShippedCourses()), CourseName);

} // namespace
