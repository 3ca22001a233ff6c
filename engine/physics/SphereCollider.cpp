/*
 * Implements the sphere collider's one setting, rejecting a negative or non-finite radius and
 * reporting a shape change only when the value really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(SphereCollider) {
    t.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        RejectValue("sphere radius must be zero or more");
        return;
    }
    if (radius == _radius)
        return;
    _radius = radius;
    ShapeChanged();
}

} // namespace Engine
