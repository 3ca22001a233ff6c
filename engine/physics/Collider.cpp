/*
 * Carries a collider's settings and its coming and going into the physics world. Enabling looks up
 * the scene's PhysicsWorld and joins it, disabling leaves it, and destruction clears what the
 * filter remembers under the collider's id. Setters store the value and then go through
 * ShapeChanged, which does nothing until a world is known.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(Collider) {
    t.Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
        .Property("center", &Collider::Center, &Collider::SetCenter);
}

void Collider::OnEnable() {
    _world = &GetScene().System<PhysicsWorld>();
    _world->Internal().AddCollider(*this);
}

// _world stays set here, because OnDestroyed still needs it to reach the filter.
void Collider::OnDisable() {
    if (_world)
        _world->Internal().RemoveCollider(*this);
}

void Collider::OnDestroyed() {
    // OnDisable has already taken it out of the world; only its pair and layer rules are left to forget.
    if (_world && _physicsId)
        _world->Internal().Filter().Forget(_physicsId);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == _trigger)
        return;
    _trigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        RejectValue("the centre must be finite");
        return;
    }
    if (center == _center)
        return;
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world)
        _world->Internal().ColliderChanged(*this);
}

void Collider::RejectValue(const char* what) const {
    Log::Error(Type().Name() + " on '" + PathOf(Owner()) + "': " + what + "; the value is ignored");
}

RigidBody* Collider::AttachedBody() const {
    // The walk starts at the collider's own object, so a body there wins over an ancestor's. A
    // body that is not in the world is passed over and the search goes on upwards.
    for (const SceneObject* o = Owner(); o; o = o->Parent())
        if (RigidBody* body = o->GetComponent<RigidBody>(); body && body->IsInWorld())
            return body;
    return nullptr;
}

bool Collider::IsInWorld() const {
    return _record && _record->BulletObject();
}

void Collider::DumpState(Json& out) const {
    out["inWorld"] = IsInWorld();
    out["body"] = DumpRef(AttachedBody());
}

} // namespace Engine
