#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A ball-shaped collider: bullets, pickups, round props.
class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider, Collider)
public:
    Shape GetShape() const override { return Shape::Sphere; }
    /// World units before scale (the largest scale axis applies); 0.5 by default, zero or more.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    float _radius = 0.5f;
};

} // namespace Engine
