/*
 * Reads skinned meshes from JSON, checks them and computes the bounds of each bone. FromJson calls
 * Read, whose helpers turn the arrays and bones into a SkinnedMesh and throw a FileFault at the
 * first thing that does not fit. FindFault then checks how the parts agree with each other, and
 * Validate uses the same function for meshes that were built in code. Normals and bounds are
 * computed only after those checks have passed.
 */
#include "engine/render/SkinnedMesh.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace Engine {
namespace {

/// What is wrong, and where in a skinned mesh file (a JSON pointer).
struct Fault {
    std::string pointer;
    std::string message;
};

// Builds the pointer to one array element: "bones" and 2 give "/bones/2".
std::string Element(const char* array, size_t index) {
    return std::string("/") + array + "/" + std::to_string(index);
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Expands the upper left 3x3 part along its first row. The translation has no say in whether an
// affine matrix can be inverted.
float LinearDeterminant(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// The palette carries three rows per bone, so a projective last row could not be drawn.
bool IsInvertibleAffine(const Mat4& m) {
    // The last row may be off by rounding. The determinant limit is far lower because it shrinks
    // with the cube of the scale: an even scale of 0.001 gives 1e-9 and still passes.
    constexpr float EPS = 1e-6f;
    return std::fabs(m.At(3, 0)) <= EPS && std::fabs(m.At(3, 1)) <= EPS && std::fabs(m.At(3, 2)) <= EPS &&
           std::fabs(m.At(3, 3) - 1) <= EPS && std::fabs(LinearDeterminant(m)) > 1e-12f;
}

std::optional<Fault> CountFault(const char* key, size_t count, const char* what, size_t positions) {
    if (count == positions)
        return std::nullopt;
    return Fault{std::string("/") + key,
                 "holds " + std::to_string(count) + " " + what + " for " + std::to_string(positions) + " positions"};
}

// Returns the first fault found. The order matters: the array sizes are compared before the loops
// below index boneIndices and boneWeights by vertex.
std::optional<Fault> FindFault(const SkinnedMesh& mesh) {
    if (mesh.bones.empty())
        return Fault{"/bones", "a skinned mesh needs at least one bone"};
    if (mesh.bones.size() > SkinnedMesh::MAX_BONES)
        return Fault{"/bones", "holds " + std::to_string(mesh.bones.size()) + " bones; the most is " +
                                   std::to_string(SkinnedMesh::MAX_BONES)};
    // The keys are views into the bones' own names, which stay put because the mesh is const here.
    // The value is the index of the first bone with the name, for the message.
    std::unordered_map<std::string_view, size_t> names;
    for (size_t k = 0; k < mesh.bones.size(); ++k) {
        const SkinnedMesh::Bone& bone = mesh.bones[k];
        const std::string at = Element("bones", k);
        if (bone.name.empty())
            return Fault{at + "/name", "every bone needs a name"};
        if (const auto [it, fresh] = names.emplace(bone.name, k); !fresh)
            return Fault{at + "/name", "a second bone named '" + bone.name + "' (bone " + std::to_string(it->second) +
                                           " has the name)"};
        if (!IsInvertibleAffine(bone.inverseBind))
            return Fault{at + "/inverseBind", "must be an invertible affine matrix (last row 0, 0, 0, 1)"};
    }

    const size_t n = mesh.positions.size();
    // Colours alone may be absent. An empty list of normals or uvs is a fault when there are
    // positions, so Read has to fill in the ones a file leaves out.
    for (auto fault :
         {CountFault("normals", mesh.normals.size(), "normals", n), CountFault("uvs", mesh.uvs.size(), "uvs", n),
          mesh.colors.empty() ? std::nullopt : CountFault("colors", mesh.colors.size(), "colours", n),
          CountFault("boneIndices", mesh.boneIndices.size(), "vertices' bone indices", n),
          CountFault("boneWeights", mesh.boneWeights.size(), "vertices' bone weights", n)})
        if (fault)
            return fault;

    if (mesh.submeshes.size() != 1)
        return Fault{"/triangles",
                     "a skinned mesh has one list of triangles, not " + std::to_string(mesh.submeshes.size())};
    const std::vector<uint32_t>& tris = mesh.submeshes[0];
    if (tris.size() % 3 != 0)
        return Fault{"/triangles", "holds " + std::to_string(tris.size()) + " indices, not a multiple of 3"};
    // With no positions, n is 0 and the first index is already out of range.
    for (size_t i = 0; i < tris.size(); ++i)
        if (tris[i] >= n)
            return Fault{Element("triangles", i),
                         "names vertex " + std::to_string(tris[i]) + " of " + std::to_string(n)};

    for (size_t v = 0; v < n; ++v) {
        float sum = 0;
        for (size_t s = 0; s < 4; ++s) {
            // A slot that weighs 0 must still name an existing bone, since the skinning shader
            // reads the palette for all four slots.
            const uint32_t bone = mesh.boneIndices[v][s];
            if (bone >= mesh.bones.size())
                return Fault{Element("boneIndices", v * 4 + s), "vertex " + std::to_string(v) + " names bone " +
                                                                    std::to_string(bone) + " of " +
                                                                    std::to_string(mesh.bones.size())};
            const float w = mesh.boneWeights[v][s];
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is caught too; isfinite then catches infinity.
            if (!(w >= 0) || !std::isfinite(w))
                return Fault{Element("boneWeights", v * 4 + s), "vertex " + std::to_string(v) + " has the weight " +
                                                                    Number(w) + "; weights are 0 or more"};
            sum += w;
        }
        // A sum of 0.9995 is within the tolerance and 0.998 is not. The pointer names the vertex's
        // first weight, so vertex 3 is reported at /boneWeights/12. A sum that overflowed to
        // infinity fails as well.
        if (!(std::fabs(sum - 1) <= SkinnedMesh::WEIGHT_TOLERANCE))
            return Fault{Element("boneWeights", v * 4),
                         "the weights of vertex " + std::to_string(v) + " sum to " + Number(sum) + ", not 1"};
    }
    return std::nullopt;
}

/// A fault found while reading the file; caught in FromJson, never beyond.
struct FileFault {
    std::string pointer;
    std::string message;
};

// Throws instead of returning a null value, so callers can use the result directly. The reference
// points into doc, which must outlive it.
const Json& Required(const Json& doc, const char* key) {
    if (!doc.contains(key))
        throw FileFault{std::string("/") + key, "missing"};
    return doc[key];
}

// Checks only that the size is a multiple of stride: with a stride of 3, 7 numbers are a fault,
// but 0 or 6 pass. Callers that want exactly one group must check the size themselves.
std::vector<float> Numbers(const Json& a, const std::string& at, size_t stride, const char* per) {
    if (!a.is_array())
        throw FileFault{at, "expected an array of numbers"};
    if (a.size() % stride != 0)
        throw FileFault{at, "expected " + std::to_string(stride) + " numbers per " + per + ", found " +
                                std::to_string(a.size()) + " numbers"};
    std::vector<float> out;
    out.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number())
            throw FileFault{at + "/" + std::to_string(i), "expected a number"};
        out.push_back(a[i].get<float>());
    }
    return out;
}

std::vector<uint32_t> Indices(const Json& a, const std::string& at) {
    if (!a.is_array())
        throw FileFault{at, "expected an array of indices"};
    std::vector<uint32_t> out;
    out.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The unsigned test comes first because a value above the int64_t range would turn
        // negative in the signed read and be refused for the wrong reason. A number written as 1.0
        // is a float to the parser and is refused.
        if (!a[i].is_number_integer() || (!a[i].is_number_unsigned() && a[i].get<int64_t>() < 0))
            throw FileFault{at + "/" + std::to_string(i), "expected an index (an integer of at least 0)"};
        // Indices past 32 bits stay out of range, so the checks of the data report them.
        const uint64_t v = a[i].get<uint64_t>();
        // A plain cast would turn 4294967296 into 0, a valid index; clamping gives 4294967295
        // instead.
        out.push_back(static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())));
    }
    return out;
}

// A missing key gives the fallback; a key that is present must hold exactly three numbers.
Vec3 Vec3At(const Json& bone, const char* key, const std::string& at, Vec3 fallback) {
    if (!bone.contains(key))
        return fallback;
    const std::vector<float> v = Numbers(bone[key], at + "/" + key, 3, "vector");
    if (v.size() != 3)
        throw FileFault{at + "/" + key, "expected [x, y, z]"};
    return {v[0], v[1], v[2]};
}

// Appends the bones in file order. bindPose grows in step with mesh.bones, so an index from
// BoneIndex fits both, and a parent has to come before its children.
void ReadBones(const Json& list, SkinnedMesh& mesh) {
    if (!list.is_array())
        throw FileFault{"/bones", "expected an array of bones"};
    static const std::set<std::string> KEYS = {"name", "parent", "position", "rotation", "scale", "inverseBind"};
    // Each bone's bind pose in mesh space, for the bones that name it as their parent.
    std::vector<Mat4> bindPose;
    for (size_t k = 0; k < list.size(); ++k) {
        const Json& b = list[k];
        const std::string at = Element("bones", k);
        if (!b.is_object())
            throw FileFault{at, "expected an object"};
        // Unknown keys are refused so that a misspelt optional key is reported instead of quietly
        // taking its default.
        for (const auto& [key, value] : b.items())
            if (!KEYS.contains(key))
                throw FileFault{JsonPointerMember(at, key), "unknown key"};
        if (!b.contains("name") || !b["name"].is_string())
            throw FileFault{at + "/name", "every bone needs a name (a string)"};
        SkinnedMesh::Bone bone{b["name"].get<std::string>(), {}};
        Mat4 pose;
        if (b.contains("inverseBind")) {
            for (const char* key : {"parent", "position", "rotation", "scale"})
                if (b.contains(key))
                    throw FileFault{at + "/inverseBind",
                                    "give either the inverse bind matrix or the bind pose (parent, position, "
                                    "rotation, scale), not both"};
            const std::vector<float> m = Numbers(b["inverseBind"], at + "/inverseBind", 16, "matrix");
            // Numbers also lets through 0 or 32 values, and the copy below must fill the matrix
            // exactly.
            if (m.size() != 16)
                throw FileFault{at + "/inverseBind", "expected 16 numbers, column by column"};
            std::copy(m.begin(), m.end(), bone.inverseBind.m);
            // The pose is kept only for later bones that name this one as their parent. Whether
            // the matrix is an invertible affine one is decided afterwards by FindFault.
            pose = bone.inverseBind.Inverse();
        } else {
            const Vec3 position = Vec3At(b, "position", at, {});
            const Vec3 rotation = Vec3At(b, "rotation", at, {});
            const Vec3 scale = Vec3At(b, "scale", at, Vec3::One());
            // A bind pose flattened along an axis has no inverse, and inverseBind is made by
            // inverting it.
            if (std::fabs(scale.x) < 1e-8f || std::fabs(scale.y) < 1e-8f || std::fabs(scale.z) < 1e-8f)
                throw FileFault{at + "/scale", "no axis of a bind pose may be scaled to 0"};
            pose = Mat4::TRS(position, Quat::Euler(rotation), scale);
            if (b.contains("parent")) {
                if (!b["parent"].is_string())
                    throw FileFault{at + "/parent", "expected the name of an earlier bone"};
                // Only the bones read so far are searched, so a bone that names itself or a later
                // one gets -1 here. This also rules out cycles.
                const int parent = mesh.BoneIndex(b["parent"].get<std::string>());
                if (parent < 0)
                    throw FileFault{at + "/parent", "'" + b["parent"].get<std::string>() + "' is not an earlier bone"};
                // The parent's pose goes on the left because it is already in mesh space. With an
                // unrotated parent at y 1 and a child 0.4 above it, the child's origin lands at y
                // 1.4.
                pose = bindPose[static_cast<size_t>(parent)] * pose;
            }
            bone.inverseBind = pose.Inverse();
        }
        bindPose.push_back(pose);
        mesh.bones.push_back(std::move(bone));
    }
}

// Fills the mesh array by array, then has FindFault check the whole. Any fault leaves as a
// FileFault, so a half-filled mesh is not returned.
std::shared_ptr<SkinnedMesh> Read(const Json& doc) {
    if (!doc.is_object())
        throw FileFault{"", "a skinned mesh file holds an object"};
    static const std::set<std::string> KEYS = {"positions", "normals",     "uvs",         "colors",
                                               "triangles", "boneIndices", "boneWeights", "bones"};
    for (const auto& [key, value] : doc.items())
        if (!KEYS.contains(key))
            throw FileFault{JsonPointerMember("", key), "unknown key"};

    auto mesh = std::make_shared<SkinnedMesh>();
    const std::vector<float> p = Numbers(Required(doc, "positions"), "/positions", 3, "vertex");
    for (size_t i = 0; i < p.size(); i += 3)
        mesh->positions.push_back({p[i], p[i + 1], p[i + 2]});
    const size_t n = mesh->positions.size();
    // The whole list becomes the one submesh that FindFault asks for.
    mesh->submeshes.push_back(Indices(Required(doc, "triangles"), "/triangles"));
    if (doc.contains("normals")) {
        const std::vector<float> v = Numbers(doc["normals"], "/normals", 3, "vertex");
        for (size_t i = 0; i < v.size(); i += 3)
            mesh->normals.push_back(Vec3{v[i], v[i + 1], v[i + 2]}.Normalized());
    } else {
        // Zero normals stand in so that the count matches the positions in FindFault;
        // RecalculateNormals replaces them below.
        mesh->normals.assign(n, Vec3{});
    }
    if (doc.contains("uvs")) {
        const std::vector<float> v = Numbers(doc["uvs"], "/uvs", 2, "vertex");
        for (size_t i = 0; i < v.size(); i += 2)
            mesh->uvs.push_back({v[i], v[i + 1]});
    } else {
        mesh->uvs.assign(n, Vec2{});
    }
    if (doc.contains("colors")) {
        const std::vector<float> v = Numbers(doc["colors"], "/colors", 4, "vertex");
        for (size_t i = 0; i < v.size(); i += 4)
            mesh->colors.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
    }
    // Indices does not check group sizes, so the multiple of 4 is tested here before the loop
    // reads four at a time.
    const std::vector<uint32_t> indices = Indices(Required(doc, "boneIndices"), "/boneIndices");
    if (indices.size() % 4 != 0)
        throw FileFault{"/boneIndices", "expected 4 bone indices per vertex, found " + std::to_string(indices.size())};
    for (size_t i = 0; i < indices.size(); i += 4)
        mesh->boneIndices.push_back({indices[i], indices[i + 1], indices[i + 2], indices[i + 3]});
    const std::vector<float> weights = Numbers(Required(doc, "boneWeights"), "/boneWeights", 4, "vertex");
    for (size_t i = 0; i < weights.size(); i += 4)
        mesh->boneWeights.push_back({weights[i], weights[i + 1], weights[i + 2], weights[i + 3]});
    ReadBones(Required(doc, "bones"), *mesh);

    // Must come before normals are computed, since that works from triangle indices that have not
    // yet been compared with the vertex count.
    if (auto fault = FindFault(*mesh))
        throw FileFault{fault->pointer, fault->message};
    if (!doc.contains("normals"))
        mesh->RecalculateNormals();
    // Also fills the spheres that BoneBounds returns, which are empty in a newly made mesh.
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Asset> LoadSkinnedMeshFile(const std::string& file, AssetSource&, std::string& error) {
    Json doc;
    if (!ReadJsonFile(file, doc, error))
        return nullptr;
    return SkinnedMesh::FromJson(doc, file, error);
}

} // namespace

// Takes the first match by linear search, which is enough for at most 64 bones. ReadBones calls it
// while the list is still growing.
int SkinnedMesh::BoneIndex(std::string_view name) const {
    for (size_t k = 0; k < bones.size(); ++k)
        if (bones[k].name == name)
            return static_cast<int>(k);
    return -1;
}

// Works in two passes over the same influences: the first boxes each bone's vertices to find a
// centre, the second grows a radius around it. Must be run again after positions, bones, indices
// or weights change, or the spheres go stale.
void SkinnedMesh::RecalculateBounds() {
    Mesh::RecalculateBounds();
    // Careful with data that has not been validated yet: whatever does not fit is left out.
    _boneBounds.assign(bones.size(), Sphere{});
    struct Box {
        Vec3 lo, hi;
        bool empty = true;
    };
    std::vector<Box> boxes(bones.size());
    const size_t n = std::min({positions.size(), boneIndices.size(), boneWeights.size()});
    // Visits each vertex once per slot that has weight, so a vertex shared by two bones counts
    // towards both spheres. Slots that weigh 0 are skipped, as they do not move the vertex.
    auto forEachInfluence = [&](auto&& visit) {
        for (size_t v = 0; v < n; ++v)
            for (size_t s = 0; s < 4; ++s)
                if (boneWeights[v][s] > 0 && boneIndices[v][s] < bones.size())
                    visit(positions[v], boneIndices[v][s]);
    };
    forEachInfluence([&](Vec3 p, uint32_t bone) {
        Box& b = boxes[bone];
        if (b.empty) {
            // The first point replaces the box outright; merging it with the default corners would
            // pull the origin in.
            b = {p, p, false};
            return;
        }
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    });
    // Bones that move no vertex keep the radius of -1, which marks an empty sphere.
    for (size_t k = 0; k < bones.size(); ++k)
        if (!boxes[k].empty)
            _boneBounds[k] = {(boxes[k].lo + boxes[k].hi) * 0.5f, 0};
    // Measuring to the vertices gives a tighter sphere than the box's corners would. For (2, 0,
    // 0), (0, 2, 0), (4, 2, 0) and (2, 4, 0) the centre is (2, 2, 0) and the radius 2, while the
    // corners are about 2.83 away.
    forEachInfluence([&](Vec3 p, uint32_t bone) {
        Sphere& s = _boneBounds[bone];
        s.radius = std::max(s.radius, (p - s.centre).Length());
    });
}

bool SkinnedMesh::Validate(std::string& error) const {
    if (auto fault = FindFault(*this)) {
        error = fault->pointer + ": " + fault->message;
        return false;
    }
    return true;
}

// Turns a FileFault into the error text and nullptr; other exceptions pass through. A fault of the
// whole document has an empty pointer, which is shown as "/".
std::shared_ptr<SkinnedMesh> SkinnedMesh::FromJson(const Json& doc, const std::string& file, std::string& error) {
    try {
        return Read(doc);
    } catch (const FileFault& f) {
        error = file + ": " + (f.pointer.empty() ? "/" : f.pointer) + ": " + f.message;
        return nullptr;
    }
}

ENGINE_ASSET_LOADERS(RegisterSkinnedMeshLoader, AssetLoader{SkinnedMesh::KIND, {".json"}, &LoadSkinnedMeshFile})

} // namespace Engine
