#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule (a cylinder with round caps): characters and ragdoll limbs.
class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider, Collider)
public:
    /// The local axis the capsule runs along.
    enum class Direction { X, Y, Z };

    Shape GetShape() const override { return Shape::Capsule; }
    /// Radius of the caps, world units before scale (the larger of the two cross axes' scales applies); 0.5.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full length including both caps, world units before scale; 2 by default. A height below twice the radius
    /// gives a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Direction _direction = Direction::Y;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::CapsuleCollider::Direction, "X", "Y", "Z");
