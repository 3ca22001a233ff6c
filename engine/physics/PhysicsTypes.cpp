/*
 * Registers the core types first and then, in one call, the physics components, with the bases
 * Collider and Joint listed beside the classes derived from them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

void RegisterPhysicsTypes() {
    RegisterCoreTypes();
    RegisterTypes<BoxCollider, CapsuleCollider, Collider, ConeJoint, ConvexMeshCollider, HingeJoint, Joint, RigidBody,
                  SphereCollider>();
}

} // namespace Engine
