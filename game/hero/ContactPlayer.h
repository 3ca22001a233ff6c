#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/SceneFile.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// The hero's contact rules: what each obstacle, deadly part, water zone and the finish mean for the run, and the
/// delayed end of the game that follows a death or the finish.
class ContactPlayer : public ZOBehaviour {
    ENGINE_COMPONENT(ContactPlayer, ZOBehaviour)
public:
    static constexpr float LOSE_DELAY = 1.0f; ///< seconds of game time from a death to Lose
    static constexpr float WIN_DELAY = 2.5f;  ///< seconds of game time from the finish to Win

    Engine::AssetRef<Engine::TemplateAsset> confetti; ///< the celebration hung under the finish

    /// Hits that Protection or ChargeAuto can still absorb.
    int Life() const { return _life; }

protected:
    void OnCollisionBegin(const Engine::Collision& collision) override;
    void OnZoneEnter(Engine::Collider& other) override;
    void OnZoneExit(Engine::Collider& other) override;

private:
    void playerDie(const Engine::Collision* collision);
    void HitObjectInvincible(Engine::SceneObject& object);
    void HitButProtected(const Engine::Collision* collision);
    void cloneDie(Engine::Vec3 distanceEject);
    void PlayDeathSound();
    void PlaySound(const char* name);
    void Finish(Engine::Collider& zone);

    int _life = 1;
};

} // namespace Korvel
