/*
 * Radius, height and axis each pass through a setter that rejects a bad value, returns on an
 * unchanged one, and otherwise stores it before calling ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(CapsuleCollider) {
    t.Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    // NaN compares false with 0, so without isfinite it would pass the range test and, never equal
    // to the stored radius, overwrite it.
    if (!std::isfinite(radius) || radius < 0) {
        RejectValue("capsule radius must be zero or more");
        return;
    }
    if (radius == _radius)
        return;
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    // The radius plays no part in this check: a height of 1 with a radius of 2 is stored.
    if (!std::isfinite(height) || height < 0) {
        RejectValue("capsule height must be zero or more");
        return;
    }
    if (height == _height)
        return;
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
    // Files may give the axis as a number, which arrives unchecked.
    const int axis = static_cast<int>(direction);
    if (axis < 0 || axis > 2) {
        RejectValue("capsule direction must be X, Y or Z (0, 1 or 2)");
        return;
    }
    if (direction == _direction)
        return;
    _direction = direction;
    ShapeChanged();
}

} // namespace Engine
