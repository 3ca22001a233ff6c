#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace Engine {
class Collider;
class RigidBody;
class SceneObject;
struct Collision;
} // namespace Engine

namespace Korvel {

/// The bones of the shared rig that a fall pushes, and the upward part of that push (newtons, for one step).
struct Ragdoll {
    static constexpr const char* HEAD = "mixamorig:Head";
    static constexpr const char* HIPS = "mixamorig:Hips";
    static constexpr float LIFT = 1000.0f;

    /// Switches a character's bones between standing (colliders off, kinematic, no gravity) and falling (the
    /// reverse), in list order, skipping the colliders `skip` names; `own`, the character's own body, uses gravity
    /// only while standing. Falling, head and hips get the force (distance.x × LIFT, LIFT, distance.z × LIFT).
    /// Stops at the first collider whose object has no body and returns false; true when every bone switched.
    static bool SwitchBones(const std::vector<Engine::Handle<Engine::Collider>>& colliders,
                            const std::function<bool(const Engine::Collider&)>& skip, Engine::RigidBody* own,
                            bool isRagdoll, Engine::Vec3 distance);
    /// The direction a character falls in: away from what it ran into (`collision`), or (2, 0, 0) in a zone, where
    /// it also stops dead (`body`'s velocity zeroed).
    static Engine::Vec3 FallPush(const Engine::SceneObject& self, const Engine::Collision* collision,
                                 Engine::RigidBody* body);
};

} // namespace Korvel
