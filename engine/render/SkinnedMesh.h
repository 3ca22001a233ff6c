#pragma once

#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A mesh whose vertices follow bones (linear-blend skinning): each vertex names up to four bones with weights
/// that sum to 1, and each bone has a name and its bind pose, the inverse bind matrix that takes mesh space to
/// the bone's own space as the mesh was modelled. Drawn by a SkinnedMeshRenderer; a MeshRenderer given one in
/// code draws it still, in the bind pose. One list of triangles (one material slot). A skinned mesh file (kind
/// "skinnedmesh", .json):
///   {"positions": [x, y, z, ...], "normals": [...], "uvs": [u, v, ...], "colors": [r, g, b, a, ...],
///    "triangles": [i, j, k, ...],
///    "boneIndices": [b0, b1, b2, b3, ...], "boneWeights": [w0, w1, w2, w3, ...],
///    "bones": [{"name": "Hips", "position": [0, 1, 0]},
///              {"name": "Spine", "parent": "Hips", "position": [0, 0.4, 0], "rotation": [0, 0, 10]},
///              {"name": "Tail", "inverseBind": [16 numbers, column by column]}]}
/// Four bone indices and four weights per vertex (unused ones weigh 0). A bone gives either "inverseBind" or
/// its bind-pose transform: "position" (world units), "rotation" (Euler degrees, as in scene files) and
/// "scale", relative to "parent" (an earlier bone) or to the mesh when it has none. Normals, uvs and colours are
/// optional (smooth normals are computed; uvs default to 0, colours to white; colours multiply the material's).
class SkinnedMesh : public Mesh {
public:
    static constexpr const char* KIND = "skinnedmesh";
    const char* Kind() const override { return KIND; }

    /// The most bones a skinned mesh may have: the size of the shader's bone palette, whose three rows per bone
    /// stay within the 256 vertex uniform vectors that every OpenGL ES 3.0 device offers.
    static constexpr size_t MAX_BONES = 64;
    /// How far a vertex's weights may sum from 1.
    static constexpr float WEIGHT_TOLERANCE = 1e-3f;

    struct Bone {
        std::string name;
        /// Mesh space to the bone's space in the bind pose; affine (last row 0, 0, 0, 1) and invertible.
        Mat4 inverseBind;
    };
    /// A sphere in mesh space (world units); a negative radius holds nothing.
    struct Sphere {
        Vec3 centre;
        float radius = -1;
    };

    std::vector<Color> colors;                        ///< one per position, or none (all white)
    std::vector<std::array<uint32_t, 4>> boneIndices; ///< one per position, into `bones`
    std::vector<std::array<float, 4>> boneWeights;    ///< one per position; none negative, summing to 1
    std::vector<Bone> bones;                          ///< 1 to MAX_BONES, names unique

    /// The index of the bone named `name`, or −1.
    int BoneIndex(std::string_view name) const;
    /// Per bone, the sphere around the bind-pose vertices it moves (negative radius: none), set by
    /// RecalculateBounds along with the whole mesh's bounds.
    const std::vector<Sphere>& BoneBounds() const { return _boneBounds; }
    void RecalculateBounds() override;
    /// Checks the sizes, the indices, the weights and the bones; false with `error` naming the faulty value by
    /// its place in a skinned mesh file ("/boneWeights/12: ...").
    bool Validate(std::string& error) const override;

    /// Builds a skinned mesh from a skinned mesh document; nullptr with `error` ("FILE: /json/pointer: what is
    /// wrong") when it does not fit.
    static std::shared_ptr<SkinnedMesh> FromJson(const Json& doc, const std::string& file, std::string& error);

private:
    std::vector<Sphere> _boneBounds;
};

/// Registers the loader of skinned meshes (RegisterRenderTypes calls it).
void RegisterSkinnedMeshLoader();

} // namespace Engine
