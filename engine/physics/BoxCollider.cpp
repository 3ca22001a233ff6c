/*
 * Sets a box's extents all together or not at all: one bad component rejects the whole vector, and
 * only a changed size reaches ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(BoxCollider) {
    t.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

void BoxCollider::SetSize(Vec3 size) {
    for (float v : {size.x, size.y, size.z})
        if (!std::isfinite(v) || v < 0) {
            RejectValue("box size components must be zero or more");
            return;
        }
    if (size == _size)
        return;
    _size = size;
    ShapeChanged();
}

} // namespace Engine
