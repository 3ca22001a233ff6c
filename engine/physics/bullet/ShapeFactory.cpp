/*
 * Turns colliders into Bullet collision shapes and measures the volume and centroid of finished
 * shapes. Build picks one helper by the collider's kind, and that helper works the world scale
 * into the dimensions or points themselves, so the shape needs no local scaling afterwards.
 * SolidOf reads the Bullet shape and not the collider, so its figures include the clamping to
 * MIN_EXTENT done for boxes, spheres and capsules. Those three clamp small sizes, while a hull
 * with unusable points is refused with an error. Nothing is kept between calls.
 */
#include "engine/physics/bullet/ShapeFactory.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

// Bullet's default margin, reduced for small shapes so that it never eats them.
constexpr float MARGIN = 0.04f;
// Hull points keep a thinner skin: Bullet grows a hull by its margin.
constexpr float HULL_MARGIN = 0.01f;

// Sizes need the magnitude of a scale: a mirrored axis of -2 must still give a positive extent.
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
Vec3 FromBulletVector(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
float AtLeast(float v) {
    return std::max(v, ShapeFactory::MIN_EXTENT);
}

std::unique_ptr<btCollisionShape> Box(const BoxCollider& c, Vec3 scale) {
    const Vec3 s = Scale(c.Size(), Abs(scale)) * 0.5f;
    const Vec3 half{AtLeast(s.x), AtLeast(s.y), AtLeast(s.z)};
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin follows the thinnest side. A size of (2, 1, 0) at scale 1 gives half extents (1,
    // 0.5, 0.001), so the margin is 0.0002 and not 0.04, which would be thicker than the box.
    shape->setMargin(std::min(MARGIN, 0.2f * std::min({half.x, half.y, half.z})));
    return shape;
}

std::unique_ptr<btCollisionShape> Sphere(const SphereCollider& c, Vec3 scale) {
    const Vec3 s = Abs(scale);
    // A Bullet sphere cannot become an ellipsoid, so the largest axis wins: radius 0.5 at scale
    // (1, -3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(AtLeast(c.Radius() * std::max({s.x, s.y, s.z})));
}

std::unique_ptr<btCollisionShape> Capsule(const CapsuleCollider& c, Vec3 scale) {
    const Vec3 s = Abs(scale);
    // These values serve direction Y; the branches below replace them for X and Z. The caps must
    // stay round, so the radius takes the larger of the two scales across the axis.
    float along = s.y, across = std::max(s.x, s.z);
    if (c.GetDirection() == CapsuleCollider::Direction::X) {
        along = s.x;
        across = std::max(s.y, s.z);
    } else if (c.GetDirection() == CapsuleCollider::Direction::Z) {
        along = s.z;
        across = std::max(s.x, s.y);
    }
    // Height 2 and radius 0.5 along Y at scale (1, 3, 2) give radius 1 and a straight part of 6 -
    // 2 = 4. When the caps alone reach the height, the straight part is 0 and a sphere remains.
    const float radius = AtLeast(c.Radius() * across);
    // Bullet measures the straight part only; the caps add a radius at each end.
    const float straight = std::max(0.0f, c.Height() * along - 2 * radius);
    switch (c.GetDirection()) {
    case CapsuleCollider::Direction::X:
        return std::make_unique<btCapsuleShapeX>(radius, straight);
    case CapsuleCollider::Direction::Z:
        return std::make_unique<btCapsuleShapeZ>(radius, straight);
    case CapsuleCollider::Direction::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(radius, straight);
}

// False when the points span no volume: all within a plane, a line or a point.
bool SpansVolume(const std::vector<btVector3>& p) {
    // Needs at least one point; Hull has already made sure of four.
    const btVector3& o = p[0];
    size_t far = 0;
    btScalar best = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (const btScalar d = (p[i] - o).length2(); d > best) {
            best = d;
            far = i;
        }
    const btScalar size = std::sqrt(best);
    if (size < ShapeFactory::MIN_EXTENT)
        return false;
    // With a unit axis, the length of the cross product below is a point's distance from the line
    // through `o`, so `best` ends as the greatest squared width.
    const btVector3 axis = (p[far] - o) / size;
    btVector3 normal(0, 0, 0);
    best = 0;
    for (const btVector3& q : p)
        if (const btVector3 c = axis.cross(q - o); c.length2() > best) {
            best = c.length2();
            normal = c;
        }
    // The tolerance grows with the mesh: points spanning 10 units must lie at least 0.001 off the
    // line, and later off the plane.
    if (std::sqrt(best) < 1e-4f * size)
        return false;
    // The normal is perpendicular to both the axis and the widest point, so the dot product below
    // measures how far each point leaves the plane through `o`, on either side.
    normal.normalize();
    btScalar height = 0;
    for (const btVector3& q : p)
        height = std::max(height, std::fabs(normal.dot(q - o)));
    return height >= 1e-4f * size;
}

std::unique_ptr<btCollisionShape> Hull(const ConvexMeshCollider& c, Vec3 scale, std::string& error) {
    const auto& points = c.Points();
    if (points.size() < 4) {
        error = "a convex mesh needs at least 4 points, got " + std::to_string(points.size());
        return nullptr;
    }
    std::vector<btVector3> scaled;
    scaled.reserve(points.size());
    for (const Vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            error = "a convex mesh point is not a finite number";
            return nullptr;
        }
        // The sign of the scale is kept here, unlike in the other shapes, because mirroring
        // changes where the points lie. An axis scaled by 0 flattens the points, and SpansVolume
        // then refuses them.
        const Vec3 s = Scale(p, scale);
        scaled.emplace_back(s.x, s.y, s.z);
    }
    if (!SpansVolume(scaled)) {
        error = "the convex mesh points all lie in one plane";
        return nullptr;
    }
    // The stride is that of btVector3, which holds a fourth scalar after x, y and z. Bullet copies
    // the points, so `scaled` may be destroyed on return.
    auto shape = std::make_unique<btConvexHullShape>(&scaled[0].x(), static_cast<int>(scaled.size()),
                                                     static_cast<int>(sizeof(btVector3)));
    // Replaces the points by the corners of their hull, so interior points cost nothing in later
    // collision tests.
    shape->optimizeConvexHull();
    shape->setMargin(HULL_MARGIN);
    return shape;
}

// A hull's volume and centroid, summed over the tetrahedra its faces make with one of its corners.
ShapeFactory::Solid HullSolid(const btConvexHullShape& hull) {
    btConvexHullComputer computer;
    // The two zeros ask for no shrinking, so the hull is measured at its points, without the
    // collision margin.
    computer.compute(&hull.getUnscaledPoints()->x(), static_cast<int>(sizeof(btVector3)), hull.getNumPoints(), 0, 0);
    if (computer.vertices.size() < 4)
        return {};
    const btVector3 apex = computer.vertices[0];
    btScalar volume = 0;
    btVector3 moment(0, 0, 0);
    std::vector<btVector3> loop;
    for (int f = 0; f < computer.faces.size(); ++f) {
        loop.clear();
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        do {
            loop.push_back(computer.vertices[e->getSourceVertex()]);
            e = e->getNextEdgeOfFace();
        } while (e != first);
        // Splits the face into a fan of triangles around its first corner: a quad gives (0, 1, 2)
        // and (0, 2, 3).
        for (size_t k = 1; k + 1 < loop.size(); ++k) {
            // A signed volume, one sixth of the triple product. Faces that touch the apex add 0.
            const btScalar v = (loop[0] - apex).dot((loop[k] - apex).cross(loop[k + 1] - apex)) / 6;
            volume += v;
            // A tetrahedron's centroid is the mean of its four corners, weighted here by its
            // volume.
            moment += v * (apex + loop[0] + loop[k] + loop[k + 1]) / 4;
        }
    }
    // Guards the division below; the zero volume returned makes SolidOf fall back to the bounds.
    if (std::fabs(volume) < 1e-12f)
        return {};
    // The sign depends on the winding of the faces. It is dropped from the volume and cancels out
    // in the quotient.
    return {static_cast<float>(std::fabs(volume)), FromBulletVector(moment / volume)};
}

} // namespace

ShapeFactory::Solid ShapeFactory::SolidOf(const btCollisionShape& shape) {
    Solid solid;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // The margin lies inside a box's half extents, so this is its full size: (1, 0.5, 0.001)
        // gives 0.004.
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        solid.volume = static_cast<float>(8 * h.x() * h.y() * h.z());
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<float>(static_cast<const btSphereShape&>(shape).getRadius());
        solid.volume = 4.0f / 3 * PI * r * r * r;
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const float r = static_cast<float>(capsule.getRadius());
        // Bullet's half height covers the straight part only, and the two caps together make one
        // sphere. Radius 1 with a straight part of 4 gives about 12.57 + 4.19 = 16.76.
        solid.volume = PI * r * r * static_cast<float>(2 * capsule.getHalfHeight()) + 4.0f / 3 * PI * r * r * r;
        break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        solid = HullSolid(static_cast<const btConvexHullShape&>(shape));
        break;
    default:
        break;
    }
    if (solid.volume <= 0) {
        // A hull too thin for its faces to enclose anything (Build refuses most of those): its bounds stand in.
        btVector3 low, high;
        shape.getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        solid.volume =
            std::max(static_cast<float>(size.x() * size.y() * size.z()), MIN_EXTENT * MIN_EXTENT * MIN_EXTENT);
        solid.centroid = FromBulletVector((low + high) / 2);
    }
    return solid;
}

// The casts rely on GetShape naming the collider's real class. `error` is written only when
// nullptr is returned.
std::unique_ptr<btCollisionShape> ShapeFactory::Build(const Collider& collider, Vec3 scale, std::string& error) {
    switch (collider.GetShape()) {
    case Collider::Shape::Box:
        return Box(static_cast<const BoxCollider&>(collider), scale);
    case Collider::Shape::Sphere:
        return Sphere(static_cast<const SphereCollider&>(collider), scale);
    case Collider::Shape::Capsule:
        return Capsule(static_cast<const CapsuleCollider&>(collider), scale);
    case Collider::Shape::ConvexMesh:
        return Hull(static_cast<const ConvexMeshCollider&>(collider), scale, error);
    }
    error = "unknown collider shape";
    return nullptr;
}

} // namespace Engine
