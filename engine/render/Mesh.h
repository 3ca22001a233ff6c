#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// The built-in shapes, each one unit across, centred on the origin: a 1 × 1 × 1 box, a sphere of diameter 1, a
/// capsule and a cylinder 1 across and 2 high along Y, a 1 × 1 plane on XZ facing +Y. `Custom` names a mesh asset.
enum class MeshShape { Custom, Box, Sphere, Capsule, Cylinder, Plane };

/// Triangles with normals and texture coordinates, split into submeshes (one per material slot). Triangles are
/// wound so that cross(b − a, c − a) points out of the front face. Texture coordinate (0, 0) is the top left of
/// the image. A mesh file (kind "mesh", .json) holds either a built-in shape,
///   {"primitive": "capsule", "radius": 0.5, "height": 2, "segments": 24}
/// or the data itself, flat arrays of numbers:
///   {"positions": [x, y, z, ...], "normals": [...], "uvs": [u, v, ...], "triangles": [i, j, k, ...]}
/// with "submeshes": [[i, j, k, ...], ...] in place of "triangles" for several slots. Normals and uvs are optional
/// (flat normals are computed; uvs default to 0).
class Mesh : public Asset {
public:
    static constexpr const char* KIND = "mesh";
    const char* Kind() const override { return KIND; }
    Mesh();

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;                    ///< one per position
    std::vector<Vec2> uvs;                        ///< one per position
    std::vector<std::vector<uint32_t>> submeshes; ///< three indices per triangle
    /// Bump after changing the data so that the renderer uploads it again.
    uint32_t revision = 0;

    /// A number unique to this mesh for the whole run (the renderer keys its buffers by it).
    uint64_t Id() const { return _id; }
    /// Bounding sphere in mesh space, set by RecalculateBounds.
    Vec3 BoundsCentre() const { return _boundsCentre; }
    float BoundsRadius() const { return _boundsRadius; }
    virtual void RecalculateBounds();
    /// Normals from the triangles, each vertex the normalised sum of its faces' normals.
    void RecalculateNormals();
    size_t TriangleCount() const;
    /// Checks the sizes and the indices; false with `error` saying what is wrong.
    virtual bool Validate(std::string& error) const;

    /// The most segments round, or rings from pole to pole, that a shape in a mesh file may have.
    static constexpr int MAX_SEGMENTS = 256;

    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3::One());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// `height` is the whole height, hemispheres included (at least 2 × radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Plane(Vec2 size = {1, 1});
    /// The shared unit mesh of a built-in shape; nullptr for Custom. Never change its data.
    static const std::shared_ptr<Mesh>& Primitive(MeshShape shape);
    /// Builds a mesh from a mesh document; nullptr with `error` ("FILE: what is wrong") when it does not fit.
    static std::shared_ptr<Mesh> FromJson(const Json& doc, const std::string& file, std::string& error);

private:
    uint64_t _id;
    Vec3 _boundsCentre;
    float _boundsRadius = 0;
};

/// Registers the loader of meshes (RegisterRenderTypes calls it).
void RegisterMeshLoader();

} // namespace Engine

#include "engine/core/TypeInfo.h"
ENGINE_ENUM_NAMES(Engine::MeshShape, "Custom", "Box", "Sphere", "Capsule", "Cylinder", "Plane");
