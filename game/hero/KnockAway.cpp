/*
 * Turns an obstacle into a loose body and throws it. Whatever could hold it back, its animation
 * and its contact with the hero, is switched off before the push is applied.
 */
#include "game/hero/KnockAway.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "foundation/ZOBehaviour.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"

namespace Korvel {

void KnockAway::Hit(Engine::SceneObject& obstacle, Engine::SceneObject& hero) {
    Engine::Vec3 d = (obstacle.Position() - hero.Position()).Normalized();
    // Replaces the height difference, so the throw rises even from a lower obstacle. One straight
    // ahead gives (0, 0.5, 1), which FORCE scales to (0, 1500, 3000).
    d.y = RISE;
    // The obstacle's clips would pose it again every frame and cancel the throw.
    for (Engine::SceneObject* o = &obstacle; o; o = o->Parent()) {
        for (Engine::ClipPlayer* clip : o->GetComponents<Engine::ClipPlayer>())
            clip->SetEnabled(false);
        for (Engine::AnimationController* anim : o->GetComponents<Engine::AnimationController>())
            anim->SetEnabled(false);
    }
    Engine::Collider* mine = hero.GetComponent<Engine::Collider>();
    Engine::Collider* theirs = obstacle.GetComponent<Engine::Collider>();
    // Applies to this pair of colliders, so the obstacle can still hit the rest of the course.
    if (mine && theirs)
        obstacle.GetScene().System<Engine::PhysicsWorld>().IgnoreCollision(*mine, *theirs);
    Engine::RigidBody* body = obstacle.GetComponent<Engine::RigidBody>();
    if (!body)
        body = obstacle.AddComponent<Engine::RigidBody>();
    Cam::ShakeImpact();
    body->SetDrag(0);
    body->AddTorque({TORQUE, TORQUE, 0});
    body->AddForce(d * FORCE);
}

} // namespace Korvel
