/*
 * A countdown drives the gun. OnFirstRun loads it with a full cadence and checks the content once,
 * OnFrame runs it down, and Shoot copies the bullet, keeps it from colliding with the hero and
 * pushes it off. Failed content sets _inert, which stops OnFrame at its first line; Shoot relies
 * on this, as it uses the template without a test.
 */
#include "game/world/Canon.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"

#include <string>

namespace Korvel {

ENGINE_REGISTER(Canon) {
    t.Field("bullet", &Canon::bullet)
        .Field("pointFire", &Canon::pointFire)
        .Field("cadenceMaxShoot", &Canon::cadenceMaxShoot)
        .Field("powerShoot", &Canon::powerShoot)
        .ReadOnly("_cadenceTimeShoot", &Canon::CadenceTimeShoot)
        .ReadOnly("_inert", &Canon::IsInert);
}

bool Canon::CheckContent() const {
    const std::string self = Engine::PathOf(Owner());
    if (!pointFire.Get()) {
        Engine::Log::Error("Canon '" + self + "' has no muzzle (pointFire); it never fires");
        return false;
    }
    const Engine::SceneObject* shot = bullet ? bullet->Root() : nullptr;
    if (!shot) {
        Engine::Log::Error("Canon '" + self + "' has no bullet template; it never fires");
        return false;
    }
    // Shoot pushes the body on the copy's root, so one on a child would not do.
    if (!shot->GetComponent<Engine::RigidBody>()) {
        Engine::Log::Error("Canon '" + self + "': its bullet '" + shot->Name() +
                           "' has no rigid body of its own; the gun never fires");
        return false;
    }
    return true;
}

void Canon::OnFirstRun() {
    _cadenceTimeShoot = cadenceMaxShoot;
    _inert = !CheckContent();
}

void Canon::OnFrame() {
    if (_inert)
        return;
    // The frame that takes the timer below 0 does not fire; the next one does. A cadence of 0
    // therefore gives at most one shot every second frame.
    if (_cadenceTimeShoot >= 0) {
        _cadenceTimeShoot -= GetTime().DeltaTime();
        return;
    }
    // The heading is the hero's: without one the shot waits, and goes off in the first frame that has one.
    const Player* hero = player();
    if (!hero)
        return;
    Shoot(*hero);
    _cadenceTimeShoot = cadenceMaxShoot;
}

void Canon::Shoot(const Player& hero) {
    const Engine::SceneObject* muzzle = pointFire.Get();
    if (!muzzle)
        return;
    // The copy is placed under the map's object when there is a map, and has no parent otherwise.
    const Map* map = game() ? game()->map() : nullptr;
    Engine::Scene& scene = GetScene();
    Engine::SceneObject* shot =
        scene.Instantiate(*bullet->Root(), map ? map->Owner() : nullptr, muzzle->Position(), Engine::Quat::Identity());
    scene.Destroy(shot, BULLET_LIFETIME);
    if (Engine::Collider* heroCollider = hero.Owner()->GetComponent<Engine::Collider>()) {
        Engine::PhysicsWorld& physics = scene.System<Engine::PhysicsWorld>();
        for (Engine::Collider* c : shot->GetComponentsInChildren<Engine::Collider>(true))
            physics.IgnoreCollision(*heroCollider, *c);
    }
    // The heading's vertical part is dropped and LIFT takes its place: facing (0, 0, 1) with
    // powerShoot 300 gives a force of (0, 20, 300).
    const Engine::Vec3 f = hero.Owner()->Forward();
    if (Engine::RigidBody* body = shot->GetComponent<Engine::RigidBody>())
        body->AddForce({f.x * powerShoot, LIFT, f.z * powerShoot});
}

} // namespace Korvel
