/*
 * Pressing E blows apart the pieces two levels below this object, each group from its own
 * position. Explode can also be called by name through the registration.
 */
#include "game/world/Explosion.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"

namespace Korvel {

ENGINE_REGISTER(Explosion) {
    t.Field("Force", &Explosion::Force).Field("Radius", &Explosion::Radius).Method("Explode", &Explosion::Explode);
}

void Explosion::OnFrame() {
    const Engine::InputSystem* input = GetScene().FindSystem<Engine::InputSystem>();
    if (input && input->KeyWentDown(Engine::Key::E))
        Explode();
}

void Explosion::Explode() {
    for (Engine::SceneObject* group : Owner()->Children()) {
        const Engine::Vec3 centre = group->Position();
        for (Engine::SceneObject* piece : group->Children()) {
            Engine::RigidBody* body = piece->GetComponent<Engine::RigidBody>();
            if (!body)
                continue;
            // A kinematic body does not respond to forces, so it has to be made dynamic before the
            // push is added.
            body->SetKinematic(false);
            body->AddExplosionForce(Force, centre, Radius);
        }
    }
}

} // namespace Korvel
