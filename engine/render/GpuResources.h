#pragma once

#include "engine/platform/Texture.h"
#include "engine/render/ShaderProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Mesh;
class SkinnedMesh;

/// The GPU copies of meshes and textures, the shaders and the shared buffers of one render context. Uploads on
/// first use and again when an asset's revision changes; frees what has gone unused for a while. Needs the
/// context current for every call, its destructor included. Used by the scene renderer and the draw passes.
class GpuResources {
public:
    /// Vertex attribute locations shared by the shaders.
    static constexpr uint32_t ATTR_POSITION = 0, ATTR_NORMAL = 1, ATTR_UV = 2, ATTR_MODEL = 3, ATTR_NORMAL_MATRIX = 7;
    /// The skinned mesh shader's own: vertex colour, four bone indices, four weights.
    static constexpr uint32_t ATTR_COLOR = 10, ATTR_BONES = 11, ATTR_WEIGHTS = 12;
    /// Floats per instance: the model matrix (16) and the normal matrix (9).
    static constexpr int INSTANCE_FLOATS = 25;

    struct GpuMesh {
        uint32_t vao = 0, vertexBuffer = 0, indexBuffer = 0;
        uint32_t revision = 0;
        struct Range {
            uint32_t first, count; ///< in indices
        };
        std::vector<Range> submeshes;
        int64_t lastUsed = 0;
    };

    explicit GpuResources(bool gles);
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    /// False when a shader did not build (the error was logged once).
    bool IsReady() const { return _ready; }
    bool IsGles() const { return _gles; }

    /// Marks the start of a frame and frees what was not used in the last few hundred frames.
    void BeginFrame(int64_t frame);
    /// The mesh's buffers; nullptr (logged once per mesh) when its data does not validate.
    const GpuMesh* MeshFor(const Mesh& mesh);
    /// The buffers of a skinned mesh for the skinned mesh shader (with colours, bone indices and weights);
    /// nullptr (logged once per mesh) when its data does not validate.
    const GpuMesh* SkinnedMeshFor(const SkinnedMesh& mesh);
    /// The texture's GL name; the white texture for nullptr or an image whose size does not match its pixels.
    uint32_t TextureFor(const std::shared_ptr<Texture>& texture);
    uint32_t WhiteTexture() const { return _white; }
    /// A soft round spot, the default particle image.
    uint32_t SpotTexture() const { return _spot; }

    /// The buffer that per-instance data is streamed into each frame.
    uint32_t InstanceBuffer() const { return _instances; }
    /// Points the instance attributes of the bound vertex array at `firstInstance` of the instance buffer.
    void BindInstances(size_t firstInstance) const;

    ShaderProgram mesh;
    /// The mesh shader with linear-blend skinning: a palette of SkinnedMesh::MAX_BONES bones ("uBones", three
    /// rows each) moves each vertex before the instance's model matrix.
    ShaderProgram skinnedMesh;
    ShaderProgram sky;
    ShaderProgram particle;
    /// An empty vertex array for draws that make their vertices in the shader (the sky).
    uint32_t emptyVertexArray = 0;
    uint32_t particleVertexArray = 0, particleVertexBuffer = 0, particleIndexBuffer = 0;
    size_t particleQuadCapacity = 0;
    /// Grows the particle index buffer to hold at least `quads` quads; leaves no vertex array bound.
    void EnsureParticleQuads(size_t quads);

private:
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        uint32_t name = 0;
        uint32_t revision = 0;
        int64_t lastUsed = 0;
    };
    uint32_t MakeTexture(int width, int height, const uint8_t* rgba, bool mipmaps);
    /// The cached buffers of `source` in `cache`, made or filled again as needed; nullptr when it does not
    /// validate. `layout` sets the attributes of a new vertex array, `fill` writes the vertex data.
    template <class Source, class Layout, class Fill>
    const GpuMesh* Upload(std::unordered_map<uint64_t, GpuMesh>& cache, const Source& source, Layout layout, Fill fill);

    bool _gles;
    bool _ready = false;
    int64_t _frame = 0;
    uint32_t _white = 0, _spot = 0, _instances = 0;
    std::unordered_map<uint64_t, GpuMesh> _meshes;        ///< by Mesh::Id
    std::unordered_map<uint64_t, GpuMesh> _skinnedMeshes; ///< by Mesh::Id
    std::unordered_map<const Texture*, GpuTexture> _textures;
    std::unordered_map<uint64_t, bool> _badMeshes; ///< meshes already reported
};

} // namespace Engine
