#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

class EnemyDemon;

/// The demon's contact rules: deadly parts, obstacles and bullets fell it, the finish makes it win, water drags
/// its fallen limbs. On the demon's own object.
class ContactEnemy : public ZOBehaviour {
    ENGINE_COMPONENT(ContactEnemy, ZOBehaviour)
public:
    /// The demon these rules act on, taken from the own object at the first run.
    Engine::Handle<EnemyDemon> Demon() const;

protected:
    void OnFirstRun() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;
    void OnZoneEnter(Engine::Collider& other) override;
    void OnZoneExit(Engine::Collider& other) override;

private:
    Engine::Handle<EnemyDemon> _enemyDemon;
};

} // namespace Korvel
