/*
 * Switches a character's bones between standing and falling physics and works out which way a fall
 * throws it. FallPush yields a direction of the kind SwitchBones takes as `distance` and scales
 * into a force on the head and hips.
 */
#include "game/hero/Ragdoll.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

#include <string>

namespace Korvel {

bool Ragdoll::SwitchBones(const std::vector<Engine::Handle<Engine::Collider>>& colliders,
                          const std::function<bool(const Engine::Collider&)>& skip, Engine::RigidBody* own,
                          bool isRagdoll, Engine::Vec3 distance) {
    for (const auto& handle : colliders) {
        Engine::Collider* c = handle.Get();
        if (!c || skip(*c))
            continue;
        c->SetEnabled(isRagdoll);
        if (own)
            own->SetUseGravity(!isRagdoll);
        // The collider and `own` are already switched by now, so returning false leaves this bone
        // half done and the later ones untouched.
        Engine::RigidBody* bone = c->Owner()->GetComponent<Engine::RigidBody>();
        if (!bone)
            return false;
        bone->SetUseGravity(isRagdoll);
        bone->SetKinematic(!isRagdoll);
        const std::string& name = c->Owner()->Name();
        // The zone push (2, 0, 0) becomes (2000, 1000, 0); distance.y plays no part.
        if (name == HEAD || name == HIPS)
            bone->AddForce({distance.x * LIFT, LIFT, distance.z * LIFT});
    }
    return true;
}

Engine::Vec3 Ragdoll::FallPush(const Engine::SceneObject& self, const Engine::Collision* collision,
                               Engine::RigidBody* body) {
    if (collision && collision->object)
        return (self.Position() - collision->object->Position()).Normalized();
    if (body)
        body->SetVelocity(Engine::Vec3::Zero());
    return {2, 0, 0};
}

} // namespace Korvel
