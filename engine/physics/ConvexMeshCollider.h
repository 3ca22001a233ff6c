#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace Engine {

/// A collider shaped as the convex hull of a set of points: swords, rocks, irregular props.
class ConvexMeshCollider final : public Collider {
    ENGINE_COMPONENT(ConvexMeshCollider, Collider)
public:
    Shape GetShape() const override { return Shape::ConvexMesh; }
    /// Points in the object's local space (world units before scale), typically the mesh's vertices. The hull
    /// needs at least 4 finite points that are not all in one plane; otherwise the collider stays out of the
    /// world (logged once) until the points change.
    const std::vector<Vec3>& Points() const { return _points; }
    void SetPoints(const std::vector<Vec3>& points);

private:
    std::vector<Vec3> _points;
};

} // namespace Engine
