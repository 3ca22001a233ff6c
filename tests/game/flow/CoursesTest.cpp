#include "engine/anim/ClipPlayer.h"
#include "engine/anim/FollowConstraint.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/flow/Map.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Player.h"
#include "support/GameFixture.h"

#include <fstream>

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

TEST(CourseList, TheMainSceneShipsThreeCourses) {
    EXPECT_EQ(ShippedCourses(), (std::vector<std::string>{"Levels/Level1", "Levels/Level2", "Levels/Level3"}));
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

TEST_P(Courses, AnimatedPartsHaveTheirClipsAndMoveWithTheGauge) {
    Map* map = Build();
    ASSERT_TRUE(map);
    ASSERT_GE(map->anim.size(), 3u) << "several moving obstacles";
    ASSERT_EQ(map->nameAnim.size(), map->anim.size());
    Player* hero = ZOBehaviour::PLAYER.Get();
    ASSERT_TRUE(hero);

    std::vector<std::vector<Vec3>> poses[3];
    const float gauges[3] = {0, 0.5f, 1};
    for (int g = 0; g < 3; ++g) {
        hero->slideValue = gauges[g];
        map->PlayAnimation();
        for (size_t k = 0; k < map->anim.size(); ++k) {
            Engine::ClipPlayer* part = map->anim[k].Get();
            ASSERT_TRUE(part) << k;
            if (g == 0) {
                const Engine::AnimationClip* clip = part->FindClip(map->nameAnim[k]);
                ASSERT_TRUE(clip) << map->nameAnim[k];
                EXPECT_GT(clip->length, 0);
                const std::string tag = part->Owner()->Children().empty() ? "" : part->Owner()->Children()[0]->Tag();
                EXPECT_TRUE(tag == "Obstacle" || tag == "DieInstant") << map->nameAnim[k] << ": " << tag;
            }
            poses[g].push_back(Pose(*part->Owner()));
        }
    }
    // Gates hold still while they are shut, so a part may show one pose at two of the gauges; but each one moves
    // over the range, and the course as a whole looks different at each of the three.
    for (size_t k = 0; k < map->anim.size(); ++k) {
        SCOPED_TRACE(map->nameAnim[k]);
        EXPECT_FALSE(poses[0][k] == poses[1][k] && poses[1][k] == poses[2][k]);
    }
    EXPECT_NE(poses[0], poses[1]);
    EXPECT_NE(poses[1], poses[2]);
    EXPECT_NE(poses[0], poses[2]);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, ""), 0);
}

std::string CourseName(const ::testing::TestParamInfo<std::string>& course) {
    return course.param.substr(course.param.rfind('/') + 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Courses, ::testing::ValuesIn(ShippedCourses()), CourseName);

} // namespace
