/*
 * Stores the hull's points and asks for a rebuild only when the new list differs in content or
 * order.
 */
#include "engine/physics/ConvexMeshCollider.h"

namespace Engine {

ENGINE_REGISTER(ConvexMeshCollider) {
    t.Property("points", &ConvexMeshCollider::Points, &ConvexMeshCollider::SetPoints);
}

void ConvexMeshCollider::SetPoints(const std::vector<Vec3>& points) {
    if (points == _points)
        return;
    _points = points;
    ShapeChanged();
}

} // namespace Engine
