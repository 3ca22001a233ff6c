#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A box-shaped collider: crates, walls, floors, finish zones.
class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider, Collider)
public:
    Shape GetShape() const override { return Shape::Box; }
    /// Full extents along the object's local axes, world units before scale; (1, 1, 1) by default. Components
    /// must be zero or more (a negative or non-finite value is logged and ignored).
    Vec3 Size() const { return _size; }
    void SetSize(Vec3 size);

private:
    Vec3 _size = Vec3::One();
};

} // namespace Engine
