/*
 * Builds a small course in code, with one part on a two-second clip, one particle system and a
 * hero, and watches what the map does with them. The tests write the hero's slideValue, call
 * PlayAnimation and read back the part's position, or they set fog and stored coins first and look
 * at them after the map has started. Build must run before the map, hero, part and dust pointers
 * are used, since they are null until then.
 */
#include "game/flow/Map.h"

#include "engine/anim/AnimationClip.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/DataManager.h"
#include "game/hero/Player.h"
#include "support/GameFixture.h"

using namespace Korvel;

namespace {

class MapFixture : public TestSupport::GameFixture {
public:
    Map* map = nullptr;
    Player* hero = nullptr;
    Engine::ClipPlayer* part = nullptr;
    Engine::ParticleSystem* dust = nullptr;

    void Build(Engine::Color sky) {
        std::string error;
        auto clip = Engine::AnimationClip::Parse(
            Engine::Json::parse(R"({"length": 2, "curves": [{"path": "", "property": "position",
                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [4, 0, 0]}]}]})"),
            "Slide.json", error);
        ASSERT_TRUE(clip) << error;
        clip->SetPath("Anims/Slide");
        scene.CreateObject("stores")->AddComponent<DataManager>();
        Engine::SceneObject* course = scene.CreateObject("course");
        // Inactive while it is put together, so the components wake at SetActive(true) with clips,
        // particles and sky already set.
        course->SetActive(false);
        map = course->AddComponent<Map>();
        Engine::SceneObject* mover = scene.CreateObject("mover", course);
        part = mover->AddComponent<Engine::ClipPlayer>();
        part->AddClip(clip);
        dust = scene.CreateObject("dust", course)->AddComponent<Engine::ParticleSystem>();
        hero = scene.CreateObject("Player", course)->AddComponent<Player>();
        map->anim = {Engine::Handle<Engine::ClipPlayer>(part)};
        map->nameAnim = {"Slide"};
        map->particleSettings = {Engine::Handle<Engine::ParticleSystem>(dust)};
        map->colorSky = sky;
        course->SetActive(true);
    }
};

TEST_F(MapFixture, PosesEveryPartAtTheHeroTimePosition) {
    Build(Map::NEUTRAL_SKY);
    Frames(1);
    // slideValue is a share of the clip's length: 0.5 of 2 s is 1 s, where x is halfway from 0 to
    // 4, so 2. In the same way 1 gives 4 and 0.25 gives 1.
    hero->slideValue = 0.5f;
    map->PlayAnimation();
    EXPECT_NEAR(part->Owner()->LocalPosition().x, 2, 1e-4f) << "the middle of the clip";
    EXPECT_TRUE(dust->IsPlaying());
    hero->slideValue = 1;
    map->PlayAnimation();
    EXPECT_NEAR(part->Owner()->LocalPosition().x, 4, 1e-4f) << "the last frame";
    EXPECT_FALSE(dust->IsPlaying()) << "paused at the end of the range";
    hero->slideValue = 0.25f;
    map->PlayAnimation();
    EXPECT_NEAR(part->Owner()->LocalPosition().x, 1, 1e-4f) << "backwards as well";
    map->StopAnimation();
    EXPECT_FALSE(part->IsPlaying("Slide"));
}

TEST_F(MapFixture, NeutralSkyKeepsTheFogAndCoinsAreCountedNotStored) {
    auto& settings = scene.System<Engine::SceneRenderer>().Settings();
    settings.fogColor = {0.1f, 0.2f, 0.3f, 1};
    // Stored before Build so that the map starts its count from it: 10 plus three pickups makes
    // 13, while the store stays at 10.
    prefs.SetInt("COINS1", 10);
    Build(Map::NEUTRAL_SKY);
    Frames(1);
    EXPECT_EQ(settings.fogColor, (Engine::Color{0.1f, 0.2f, 0.3f, 1}));
    for (int i = 0; i < 3; ++i)
        map->coinsPickup();
    EXPECT_EQ(map->nbCoins, 13);
    EXPECT_EQ(prefs.GetInt("COINS1"), 10);
}

TEST_F(MapFixture, ColouredSkyTintsTheFog) {
    Build({1, 0, 0, 1});
    Frames(1);
    EXPECT_EQ(scene.System<Engine::SceneRenderer>().Settings().fogColor, (Engine::Color{1, 0, 0, 1}));
}

} // namespace
