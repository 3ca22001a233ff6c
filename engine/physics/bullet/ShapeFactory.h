#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>

class btCollisionShape;

namespace Engine {

class Collider;

/// Builds Bullet shapes from colliders.
class ShapeFactory {
public:
    /// Smallest extent a shape is given, world units, so that flat or zero-sized colliders still work.
    static constexpr float MIN_EXTENT = 1e-3f;

    /// The shape of `collider` at the world scale `scale`; nullptr with `error` set when its values cannot make
    /// one (too few or flat hull points).
    static std::unique_ptr<btCollisionShape> Build(const Collider& collider, Vec3 scale, std::string& error);

    /// What a solid of uniform density weighs in its body: its volume and its centroid in its own frame.
    struct Solid {
        float volume = 0; ///< world units³, more than 0
        Vec3 centroid;    ///< the origin but for convex meshes, whose points need not surround it evenly
    };
    /// The volume and centroid of a shape Build made.
    static Solid SolidOf(const btCollisionShape& shape);
};

} // namespace Engine
