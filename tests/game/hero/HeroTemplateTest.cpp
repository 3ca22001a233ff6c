/*
 * Loads the hero's template from the real content folder and checks that the parts other code
 * depends on are there. The instantiated hero must carry its player, body and solid collider on
 * layer 8. Each effect its Player refers to is then instantiated under it and must draw something
 * without bringing a collider. The one-shot effects are also loaded by path for their particle
 * settings, and a few frames run at the end to bring out logged errors.
 */
#include "engine/core/SceneFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/hero/Player.h"
#include "support/GameFixture.h"

using namespace Korvel;

namespace {

class HeroTemplate : public TestSupport::GameFixture {
public:
    // Hands the fixture the content folder of the sources, so the resource paths below find the
    // shipped assets.
    HeroTemplate() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}
};

// The hero as the courses place it: its own body and collider on layer 8, and every effect its bonuses and hits
// call for, each one something to see.
TEST_F(HeroTemplate, IsThePlayerOnItsLayerWithItsBodyColliderAndEffects) {
    auto tpl = resources.Load<Engine::TemplateAsset>("Hero/Player");
    ASSERT_TRUE(tpl && tpl->Root());
    Engine::SceneObject* hero = scene.Instantiate(*tpl->Root());
    EXPECT_EQ(tpl->Root()->Name(), "Player") << "the name the hero registers under";
    EXPECT_EQ(hero->Layer(), 8);
    const auto* player = hero->GetComponent<Player>();
    ASSERT_TRUE(player);
    ASSERT_TRUE(hero->GetComponent<Engine::RigidBody>());
    const auto* collider = hero->GetComponent<Engine::CapsuleCollider>();
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(collider->IsTrigger());
    EXPECT_TRUE(player->FireSkin);

    // Holds pointers to the player's own references, each with a name for the trace, so a failure
    // tells which effect is at fault.
    const std::pair<const char*, const Engine::AssetRef<Engine::TemplateAsset>*> effects[] = {
        {"shield", &player->shield},
        {"FxInvincible", &player->FxInvincible},
        {"FxChargeAuto", &player->FxChargeAuto},
        {"shieldPouf", &player->shieldPouf},
        {"helmetPouf", &player->helmetPouf}};
    for (const auto& [name, effect] : effects) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(*effect && (*effect)->Root());
        Engine::SceneObject* copy = scene.Instantiate(*(*effect)->Root(), hero);
        const bool drawn = !copy->GetComponentsInChildren<Engine::ParticleSystem>().empty() ||
                           !copy->GetComponentsInChildren<Engine::MeshRenderer>().empty();
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(copy->GetComponentsInChildren<Engine::Collider>(true).empty()) << "effects never collide";
    }
    // Loaded by path because the confetti is not among the player's fields listed above.
    for (const char* burst : {"Hero/ShieldPouf", "Hero/HelmetPouf", "Hero/Confetti"}) {
        SCOPED_TRACE(burst);
        auto once = resources.Load<Engine::TemplateAsset>(burst);
        ASSERT_TRUE(once && once->Root());
        const auto systems = once->Root()->GetComponentsInChildren<Engine::ParticleSystem>(true);
        ASSERT_FALSE(systems.empty());
        for (const Engine::ParticleSystem* ps : systems) {
            EXPECT_FALSE(ps->looping) << "a burst ends by itself";
            // With looping off, an empty burst would leave nothing to see, so at least one
            // particle is required.
            EXPECT_GT(ps->burst, 0);
        }
    }
    // The hero and all the effect copies are still in the scene, so errors from their first frames
    // reach the log too.
    Frames(3);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
}

} // namespace
