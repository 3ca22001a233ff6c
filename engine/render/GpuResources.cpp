/*
 * Keeps GPU copies of meshes and textures in caches and hands out their GL names for drawing.
 * BeginFrame sets the frame number that lookups stamp on the entries they return, and on every
 * 120th frame sweeps out entries whose stamp is too old. Both mesh lookups go through Upload,
 * giving it a vertex layout and a function that packs the vertices; textures are keyed by address
 * and checked against a weak pointer. The constructor makes the shader programs, two built-in
 * textures and the shared instance and particle buffers.
 */
#include "engine/render/GpuResources.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/SkinnedMesh.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

// Buffers unused for this many frames are freed (their asset is gone or no longer drawn).
constexpr int64_t EVICT_AFTER_FRAMES = 600;

const void* ByteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void DeleteMesh(GpuResources::GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
}

// An entry last used 600 frames ago stays, one at 601 goes. erase returns the next iterator, so
// the loop advances by itself only past entries it keeps.
void EvictUnused(std::unordered_map<uint64_t, GpuResources::GpuMesh>& cache, int64_t frame) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastUsed > EVICT_AFTER_FRAMES) {
            DeleteMesh(it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// One interleaved vertex as it lies in the GPU buffer: position at byte 0, normal at 12, uv at 24,
// colour at 32, bones at 36, weights at 40. The attribute types and counts in SkinnedMeshFor must
// change with it.
struct SkinnedVertex {
    float position[3], normal[3], uv[2];
    uint8_t color[4];
    uint8_t bones[4];
    float weights[4];
};
static_assert(sizeof(SkinnedVertex) == 56, "the skinned vertex layout below assumes no padding");
static_assert(SkinnedMesh::MAX_BONES <= 256, "bone indices go to the GPU as bytes");

// Clamps before converting, so that 1.5 becomes 255 instead of wrapping in the byte; 0.5 gives
// 127.5, which rounds to 128.
uint8_t ColorByte(float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
}

} // namespace

GpuResources::GpuResources(bool gles) : _gles(gles) {
    std::string error;
    const std::string skinnedVertex =
        "#define MAX_BONES " + std::to_string(SkinnedMesh::MAX_BONES) + "\n" + ShaderSources::SKINNED_MESH_VERTEX;
    // The first failure ends the chain, so error holds that program's message. The textures and
    // buffers below are made either way.
    _ready = mesh.Build("mesh", ShaderSources::MESH_VERTEX, ShaderSources::MESH_FRAGMENT, gles, error) &&
             skinnedMesh.Build("skinned mesh", skinnedVertex.c_str(), ShaderSources::MESH_FRAGMENT, gles, error) &&
             sky.Build("sky", ShaderSources::SKY_VERTEX, ShaderSources::SKY_FRAGMENT, gles, error) &&
             particle.Build("particle", ShaderSources::PARTICLE_VERTEX, ShaderSources::PARTICLE_FRAGMENT, gles, error);
    if (!_ready)
        Log::Error("renderer: " + error);

    const uint8_t white[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, white, false);
    constexpr int SPOT = 32;
    std::vector<uint8_t> spot(SPOT * SPOT * 4);
    for (int y = 0; y < SPOT; ++y)
        for (int x = 0; x < SPOT; ++x) {
            // Texel centres run from -0.96875 to 0.96875, symmetric about the middle. a falls from
            // 1 at the centre to 0 on the unit circle; the corners lie beyond it and clamp to 0.
            const float dx = (static_cast<float>(x) + 0.5f) / SPOT * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / SPOT * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &spot[static_cast<size_t>((y * SPOT + x) * 4)];
            // The colour stays white even where alpha is 0, so filtering does not draw a dark
            // fringe around the spot.
            p[0] = p[1] = p[2] = 255;
            // Smoothstep flattens the middle and the rim: a = 0.5 gives alpha 128, and the four
            // middle texels, with a near 0.956, get 254.
            p[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
        }
    _spot = MakeTexture(SPOT, SPOT, spot.data(), true);

    glGenBuffers(1, &_instances);
    glGenVertexArrays(1, &emptyVertexArray);

    glGenVertexArrays(1, &particleVertexArray);
    glGenBuffers(1, &particleVertexBuffer);
    glGenBuffers(1, &particleIndexBuffer);
    // The vertex array records the buffer bound when each attribute pointer is set, and the
    // element buffer bound while it is current. Unbinding it last keeps later element buffer
    // bindings out of it.
    glBindVertexArray(particleVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleVertexBuffer);
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(5 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndexBuffer);
    glBindVertexArray(0);
}

GpuResources::~GpuResources() {
    for (auto* cache : {&_meshes, &_skinnedMeshes})
        for (auto& [id, m] : *cache)
            DeleteMesh(m);
    for (auto& [ptr, t] : _textures)
        glDeleteTextures(1, &t.name);
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_spot);
    glDeleteBuffers(1, &_instances);
    glDeleteVertexArrays(1, &emptyVertexArray);
    glDeleteVertexArrays(1, &particleVertexArray);
    glDeleteBuffers(1, &particleVertexBuffer);
    glDeleteBuffers(1, &particleIndexBuffer);
}

// Leaves the new texture bound to the active unit, so a caller must bind its own textures after
// this. The caller owns the returned name.
uint32_t GpuResources::MakeTexture(int width, int height, const uint8_t* rgba, bool mipmaps) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this line a single-level texture
        // would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return name;
}

// Call it before the frame's lookups, which stamp entries with _frame. An entry last used in frame
// 100 is 500 frames old at the sweep in frame 600 and goes at 720. As a sweep can erase meshes, no
// GpuMesh pointer may be kept across this call.
void GpuResources::BeginFrame(int64_t frame) {
    _frame = frame;
    if (frame % 120 != 0)
        return;
    EvictUnused(_meshes, frame);
    EvictUnused(_skinnedMeshes, frame);
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A texture whose owners are gone is freed at the next sweep whatever its age; meshes have
        // no such link and go by age alone.
        if (it->second.source.expired() || frame - it->second.lastUsed > EVICT_AFTER_FRAMES) {
            glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// An entry with the same id and revision is only stamped. Otherwise the mesh is validated, given
// GL objects if its id is new, and filled, so a changed mesh keeps its GL names. The returned
// pointer survives later insertions, because unordered_map does not move its elements, and lasts
// until the entry is evicted.
template <class Source, class Layout, class Fill>
const GpuResources::GpuMesh* GpuResources::Upload(std::unordered_map<uint64_t, GpuMesh>& cache, const Source& source,
                                                  Layout layout, Fill fill) {
    auto it = cache.find(source.Id());
    if (it != cache.end() && it->second.revision == source.revision) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    std::string error;
    // Comes before fill, which reads the other arrays at each position's index without checks. A
    // cached mesh that turns bad is not stamped, so it ages out.
    if (!source.Validate(error)) {
        if (!_badMeshes.contains(source.Id())) {
            _badMeshes.emplace(source.Id(), true);
            Log::Error("renderer: mesh '" + source.Path() + "' is not drawn: " + error);
        }
        return nullptr;
    }
    if (it == cache.end()) {
        GpuMesh fresh;
        glGenVertexArrays(1, &fresh.vao);
        glGenBuffers(1, &fresh.vertexBuffer);
        glGenBuffers(1, &fresh.indexBuffer);
        glBindVertexArray(fresh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh.vertexBuffer);
        layout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _instances);
        // Locations 3 to 9 hold four model matrix columns and three normal matrix columns, and
        // divisor 1 advances them once per instance. Their pointers are not set here:
        // BindInstances must do that before a draw.
        for (uint32_t k = 0; k < 7; ++k) {
            glEnableVertexAttribArray(ATTR_MODEL + k);
            glVertexAttribDivisor(ATTR_MODEL + k, 1);
        }
        glBindVertexArray(0);
        it = cache.emplace(source.Id(), fresh).first;
    }
    GpuMesh& gpu = it->second;
    const auto vertices = fill();
    std::vector<uint32_t> indices;
    gpu.submeshes.clear();
    // The submeshes lie one after another in a single index buffer: lists of 6 and 3 indices
    // become the ranges {0, 6} and {6, 3}. The indices need no offset, as all submeshes share the
    // vertices.
    for (const auto& tris : source.submeshes) {
        gpu.submeshes.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tris.size())});
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    // Binding the vertex array brings back its element buffer, but the GL_ARRAY_BUFFER binding is
    // not part of that state and is set again. glBufferData refills the same buffer names, so the
    // attribute pointers still hold.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.revision = source.revision;
    gpu.lastUsed = _frame;
    return &gpu;
}

// Packs 32 bytes per vertex, with the normal at 12 and the uv at 24; layout and fill must keep the
// same order.
const GpuResources::GpuMesh* GpuResources::MeshFor(const Mesh& source) {
    auto layout = [] {
        constexpr GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(ATTR_POSITION);
        glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(0));
        glEnableVertexAttribArray(ATTR_NORMAL);
        glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(3 * sizeof(float)));
        glEnableVertexAttribArray(ATTR_UV);
        glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(6 * sizeof(float)));
    };
    auto fill = [&source] {
        std::vector<float> vertices;
        vertices.reserve(source.positions.size() * 8);
        for (size_t i = 0; i < source.positions.size(); ++i) {
            const Vec3 p = source.positions[i], n = source.normals[i];
            const Vec2 t = source.uvs[i];
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        return vertices;
    };
    return Upload(_meshes, source, layout, fill);
}

const GpuResources::GpuMesh* GpuResources::SkinnedMeshFor(const SkinnedMesh& source) {
    auto layout = [] {
        constexpr GLsizei stride = sizeof(SkinnedVertex);
        glEnableVertexAttribArray(ATTR_POSITION);
        glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(offsetof(SkinnedVertex, position)));
        glEnableVertexAttribArray(ATTR_NORMAL);
        glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(SkinnedVertex, normal)));
        glEnableVertexAttribArray(ATTR_UV);
        glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(SkinnedVertex, uv)));
        glEnableVertexAttribArray(ATTR_COLOR);
        glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              ByteOffset(offsetof(SkinnedVertex, color)));
        glEnableVertexAttribArray(ATTR_BONES);
        // The integer variant hands the shader whole bone numbers; glVertexAttribPointer would
        // convert them to floats.
        glVertexAttribIPointer(ATTR_BONES, 4, GL_UNSIGNED_BYTE, stride, ByteOffset(offsetof(SkinnedVertex, bones)));
        glEnableVertexAttribArray(ATTR_WEIGHTS);
        glVertexAttribPointer(ATTR_WEIGHTS, 4, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(offsetof(SkinnedVertex, weights)));
    };
    auto fill = [&source] {
        std::vector<SkinnedVertex> vertices(source.positions.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            SkinnedVertex& v = vertices[i];
            const Vec3 p = source.positions[i], n = source.normals[i];
            const Color c = source.colors.empty() ? Color::White() : source.colors[i];
            v = {{p.x, p.y, p.z},
                 {n.x, n.y, n.z},
                 {source.uvs[i].x, source.uvs[i].y},
                 {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)},
                 {},
                 {}};
            for (size_t s = 0; s < 4; ++s) {
                v.bones[s] = static_cast<uint8_t>(source.boneIndices[i][s]);
                v.weights[s] = source.boneWeights[i][s];
            }
        }
        return vertices;
    };
    return Upload(_skinnedMeshes, source, layout, fill);
}

// Changes the bound vertex array, so bind the mesh's first. An instance takes 100 bytes: for
// firstInstance 3 the model columns start at 300, 316, 332 and 348, the normal matrix columns at
// 364, 376 and 388.
void GpuResources::BindInstances(size_t firstInstance) const {
    constexpr GLsizei stride = INSTANCE_FLOATS * sizeof(float);
    const size_t base = firstInstance * static_cast<size_t>(stride);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    for (uint32_t k = 0; k < 4; ++k)
        glVertexAttribPointer(ATTR_MODEL + k, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(base + k * 4 * sizeof(float)));
    for (uint32_t k = 0; k < 3; ++k)
        glVertexAttribPointer(ATTR_NORMAL_MATRIX + k, 3, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(base + (16 + k * 3) * sizeof(float)));
}

uint32_t GpuResources::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture)
        return _white;
    auto it = _textures.find(texture.get());
    // The address alone does not identify a texture, since a new one may be allocated where a
    // freed one was. For the freed one lock() gives null, so its leftover entry does not match.
    if (it != _textures.end() && it->second.source.lock() == texture && it->second.revision == texture->revision) {
        it->second.lastUsed = _frame;
        return it->second.name;
    }
    // A 2 × 2 image must hold exactly 16 bytes; with fewer, glTexImage2D would read past the end
    // of the pixels.
    const bool fits =
        texture->width > 0 && texture->height > 0 &&
        texture->pixels.size() == static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4;
    if (!fits)
        return _white;
    // The old entry must go first: emplace does not replace an existing key, and the new GL name
    // would be lost.
    if (it != _textures.end()) {
        glDeleteTextures(1, &it->second.name);
        _textures.erase(it);
    }
    GpuTexture gpu;
    gpu.source = texture;
    gpu.revision = texture->revision;
    gpu.lastUsed = _frame;
    gpu.name = MakeTexture(texture->width, texture->height, texture->pixels.data(), true);
    _textures.emplace(texture.get(), gpu);
    return gpu.name;
}

// Capacity doubles from at least 256, so asking for 300 quads at first gives 512 and later growth
// is rare. Only indices are written here.
void GpuResources::EnsureParticleQuads(size_t quads) {
    if (quads <= particleQuadCapacity)
        return;
    size_t capacity = std::max<size_t>(particleQuadCapacity * 2, 256);
    while (capacity < quads)
        capacity *= 2;
    std::vector<uint32_t> indices;
    indices.reserve(capacity * 6);
    // Two triangles share the diagonal from the first to the third corner: quad 1 gets 4, 5, 6, 4,
    // 6, 7. Vertices must therefore come four per quad, in order around its outline.
    for (uint32_t q = 0; q < capacity; ++q) {
        const uint32_t b = q * 4;
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindVertexArray(particleVertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    particleQuadCapacity = capacity;
}

} // namespace Engine
