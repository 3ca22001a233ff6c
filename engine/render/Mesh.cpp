/*
 * Builds triangle meshes either from shape formulas or from JSON documents, and derives their
 * bounds and normals. The shape functions start from a mesh with one empty submesh, append
 * vertices and indices through shared helpers and compute the bounds last. A document goes through
 * FromJson, which picks the shape reader or the raw-data reader by the key "primitive"; both
 * report trouble by throwing, and FromJson turns that into an error text and nullptr. Raw indices
 * have to pass Validate before RecalculateNormals follows them, since it does not check them
 * itself.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <set>

namespace Engine {
namespace {

// Atomic, so that meshes made on different threads still get different numbers; the first mesh
// gets 1, not 0.
std::atomic<uint64_t> nextMeshId{1};

// A quad of the given corners, wound so that its front faces cross(b − a, c − a).
void AddQuad(Mesh& mesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
    // Indices count from the vertices already present: the second face of a box has base 4 and
    // uses 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (Vec3 p : {p0, p1, p2, p3}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
    }
    // p0 is the bottom left of the image and p2 the top right, as v grows downwards.
    mesh.uvs.insert(mesh.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    auto& tris = mesh.submeshes[0];
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Rows of vertices around the Y axis; consecutive rows are joined by quads. Each row is (y, ring radius,
// normal y, normal ring factor, v).
struct Row {
    // The normal is given apart from the position, so a cylinder's side can keep (0, 1) in both
    // rows while a sphere tilts it from row to row.
    float y, radius, ny, nr, v;
};

// Expects the rows from top to bottom; listed upwards, they would wind the triangles inwards. A
// single row adds vertices but no triangles.
void AddRows(Mesh& mesh, const std::vector<Row>& rows, int segments) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    // One column more than there are segments: the first and last share a position but carry u = 0
    // and u = 1, so the texture does not run backwards across the seam. With 24 segments a row has
    // 25 vertices.
    const auto columns = static_cast<uint32_t>(segments + 1);
    for (const Row& row : rows)
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * PI;
            const float c = std::cos(phi), s = std::sin(phi);
            mesh.positions.push_back({row.radius * c, row.y, row.radius * s});
            mesh.normals.push_back(Vec3{row.nr * c, row.ny, row.nr * s}.Normalized());
            mesh.uvs.push_back({u, row.v});
        }
    auto& tris = mesh.submeshes[0];
    for (uint32_t i = 0; i + 1 < rows.size(); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            // Going along a row turns towards +Z from +X and the next row lies lower, so (a, b, c) faces outwards.
            const uint32_t a = base + i * columns + j, b = a + 1, d = a + columns, c = d + 1;
            // With base 0 and 25 columns, i = 1 and j = 2 give a = 27, b = 28, d = 52 and c = 53.
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
}

// A flat disc, made as a fan around a centre vertex. The rim has vertices of its own instead of
// reusing the side's, because its normals point along Y and its uvs cut a circle out of the image.
void AddCap(Mesh& mesh, float y, float radius, bool up, int segments) {
    const auto centre = static_cast<uint32_t>(mesh.positions.size());
    const Vec3 normal{0, up ? 1.0f : -1.0f, 0};
    mesh.positions.push_back({0, y, 0});
    mesh.normals.push_back(normal);
    mesh.uvs.push_back({0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        const float phi = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * PI;
        const float c = std::cos(phi), s = std::sin(phi);
        mesh.positions.push_back({radius * c, y, radius * s});
        mesh.normals.push_back(normal);
        mesh.uvs.push_back({0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    auto& tris = mesh.submeshes[0];
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        const uint32_t p = centre + 1 + j, q = p + 1;
        // Growing phi turns from +X towards +Z, and cross(+Z, +X) is +Y, so the top needs q before
        // p and the bottom the reverse.
        if (up)
            tris.insert(tris.end(), {centre, q, p});
        else
            tris.insert(tris.end(), {centre, p, q});
    }
}

// The bounds are read from the finished positions, so this has to be the last step of a shape.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> NewMesh() {
    auto mesh = std::make_shared<Mesh>();
    // The Add helpers write to submeshes[0], which must exist before they run.
    mesh->submeshes.resize(1);
    return mesh;
}

} // namespace

Mesh::Mesh() : _id(nextMeshId++) {}

// Centres the sphere on the axis-aligned box around the points, then takes the distance to the
// farthest point as the radius: for the unit box, the origin and √0.75, about 0.87. The sphere
// need not be the smallest possible. Changing positions afterwards leaves the stored values as
// they were.
void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _boundsCentre = {};
        _boundsRadius = 0;
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    _boundsCentre = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const Vec3& p : positions)
        r2 = std::max(r2, (p - _boundsCentre).LengthSquared());
    _boundsRadius = std::sqrt(r2);
}

// Triangles that share a vertex blend their normals there, which looks smooth; a mesh that repeats
// its vertices for each triangle comes out flat. The indices are used unchecked, so they must all
// be below positions.size().
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (const auto& tris : submeshes)
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vec3 a = positions[tris[t]], b = positions[tris[t + 1]], c = positions[tris[t + 2]];
            // Not normalised yet: its length is twice the triangle's area, so larger faces weigh
            // more in the sum.
            const Vec3 n = Cross(b - a, c - a);
            for (size_t k = 0; k < 3; ++k)
                normals[tris[t + k]] += n;
        }
    for (Vec3& n : normals)
        n = n.Normalized();
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& tris : submeshes)
        n += tris.size() / 3;
    return n;
}

// Stops at the first mismatch and leaves `error` alone on success. An empty submesh passes, since
// 0 is a multiple of 3, but a mesh without submeshes does not. With 4 positions, 3 is the highest
// index accepted.
bool Mesh::Validate(std::string& error) const {
    if (normals.size() != positions.size() || uvs.size() != positions.size()) {
        error = "the mesh has " + std::to_string(positions.size()) + " positions but " +
                std::to_string(normals.size()) + " normals and " + std::to_string(uvs.size()) + " uvs";
        return false;
    }
    if (submeshes.empty()) {
        error = "the mesh has no triangles";
        return false;
    }
    for (size_t s = 0; s < submeshes.size(); ++s) {
        if (submeshes[s].size() % 3 != 0) {
            error = "submesh " + std::to_string(s) + " has " + std::to_string(submeshes[s].size()) +
                    " indices, not a multiple of 3";
            return false;
        }
        for (uint32_t i : submeshes[s])
            if (i >= positions.size()) {
                error = "submesh " + std::to_string(s) + " names vertex " + std::to_string(i) + " of " +
                        std::to_string(positions.size());
                return false;
            }
    }
    return true;
}

// Each face has four vertices of its own, 24 in all, so the normals stay flat and the edges sharp.
// For size (2, 4, 6), h is (1, 2, 3) and the +X face starts at c − u − v = (1, −2, −3).
std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto mesh = NewMesh();
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, u, v; // cross(u, v) = n
    };
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const Face& f : faces) {
        const Vec3 c = Scale(f.n, h), u = Scale(f.u, h), v = Scale(f.v, h);
        AddQuad(*mesh, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
    }
    return Finish(mesh);
}

// Rows run from the top pole to the bottom one, rings + 1 of them: with 16 rings, row 8 has theta
// = π/2 and is the equator. Smaller counts are raised to 3 segments and 2 rings, the least that
// enclose a volume. A pole's whole row falls on one point, so one triangle of each quad there has
// practically no area.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto mesh = NewMesh();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = v * PI;
        rows.push_back({radius * std::cos(theta), radius * std::sin(theta), std::cos(theta), std::sin(theta), v});
    }
    AddRows(*mesh, rows, segments);
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    auto mesh = NewMesh();
    segments = std::max(segments, 3);
    // Half the length of the straight part: 0.5 for radius 0.5 and height 2. A height below 2 ×
    // radius gives 0, and the shape becomes a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // 24 segments give 6 steps from pole to equator, hence 7 rows in each hemisphere.
    const int quarter = std::max(segments / 4, 2);
    std::vector<Row> rows;
    // The top hemisphere, then the bottom one; the two equator rows bound the straight part.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i <= quarter; ++i) {
            const float theta = (static_cast<float>(pass * quarter + i) / static_cast<float>(2 * quarter)) * PI;
            const float y = radius * std::cos(theta) + (pass == 0 ? half : -half);
            // v follows the height, not the angle: with the default sizes, y = 1, 0.5, −0.5 and −1
            // get v = 0, 0.25, 0.75 and 1. The lower limit keeps a zero height from dividing by
            // zero.
            const float v = 0.5f - y / std::max(height, 1e-6f);
            rows.push_back({y, radius * std::sin(theta), std::cos(theta), std::sin(theta), v});
        }
    AddRows(*mesh, rows, segments);
    return Finish(mesh);
}

// The side's normals are purely horizontal and the caps bring their own rim vertices, which keeps
// the edges sharp.
std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto mesh = NewMesh();
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    AddRows(*mesh, {{h, radius, 0, 1, 0}, {-h, radius, 0, 1, 1}}, segments);
    AddCap(*mesh, h, radius, true, segments);
    AddCap(*mesh, -h, radius, false, segments);
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Plane(Vec2 size) {
    auto mesh = NewMesh();
    // u runs along Z and v along X because cross(+Z, +X) is +Y; swapped, the front face would look
    // down.
    const Vec3 u{0, 0, size.y * 0.5f}, v{size.x * 0.5f, 0, 0};
    AddQuad(*mesh, -u - v, u - v, u + v, -u + v, Vec3::Up());
    return Finish(mesh);
}

const std::shared_ptr<Mesh>& Mesh::Primitive(MeshShape shape) {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::shared_ptr<Mesh> none;
    // The first call builds all five shapes, whichever one is asked for; the language runs this
    // initialisation once, even with several threads calling.
    static const std::shared_ptr<Mesh> box = Box(), sphere = Sphere(), capsule = Capsule(), cylinder = Cylinder(),
                                       plane = Plane();
    switch (shape) {
    case MeshShape::Box:
        return box;
    case MeshShape::Sphere:
        return sphere;
    case MeshShape::Capsule:
        return capsule;
    case MeshShape::Cylinder:
        return cylinder;
    case MeshShape::Plane:
        return plane;
    case MeshShape::Custom:
        break;
    }
    return none;
}

namespace {

// Carries the message without the file name, which FromJson puts in front when it catches this.
struct MeshFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only an absent key gives the fallback; a key that is present with null or a string is an error.
float NumberAt(const Json& doc, const char* key, float fallback) {
    if (!doc.contains(key))
        return fallback;
    if (!doc[key].is_number())
        throw MeshFileError(std::string("\"") + key + "\" must be a number");
    return doc[key].get<float>();
}

// Both limits are included. 24.0 is refused because it is stored as a floating-point number, and
// 4294967320 is refused although cut to 32 bits it would become 24.
int IntAt(const Json& doc, const char* key, int fallback, int lowest, int highest) {
    if (!doc.contains(key))
        return fallback;
    const Json& value = doc[key];
    // Compared as the number it is: converted first, a large one would wrap round into the range.
    const bool fits = value.is_number_integer() &&
                      (!value.is_number_unsigned() || value.get<uint64_t>() <= static_cast<uint64_t>(highest)) &&
                      value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
    if (!fits)
        throw MeshFileError(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lowest) +
                            " to " + std::to_string(highest));
    return value.get<int>();
}

// The length check lets callers step through the result by `stride` without testing for the end.
// An empty array passes, as 0 is a multiple of the stride.
std::vector<float> Floats(const Json& doc, const char* key, size_t stride) {
    const auto found = doc.find(key);
    if (found == doc.end())
        throw MeshFileError(std::string("\"") + key + "\" is missing");
    const Json& a = *found;
    if (!a.is_array() || a.size() % stride != 0)
        throw MeshFileError(std::string("\"") + key + "\" must be an array of numbers, " + std::to_string(stride) +
                            " per vertex");
    std::vector<float> out;
    out.reserve(a.size());
    for (const Json& v : a) {
        if (!v.is_number())
            throw MeshFileError(std::string("\"") + key + "\" holds something that is not a number");
        out.push_back(v.get<float>());
    }
    return out;
}

std::vector<uint32_t> Indices(const Json& a, const std::string& what) {
    if (!a.is_array())
        throw MeshFileError(what + " must be an array of vertex indices");
    std::vector<uint32_t> out;
    out.reserve(a.size());
    for (const Json& v : a) {
        if (!v.is_number_unsigned())
            throw MeshFileError(what + " holds something that is not a vertex index");
        out.push_back(v.get<uint32_t>());
    }
    return out;
}

// Unknown keys are refused, so a misspelt one does not silently give the default, and a shape
// cannot be mixed with raw data. Radius, height and segments are checked even for a box, which
// makes no use of them; "rings" is read for a sphere only.
std::shared_ptr<Mesh> PrimitiveFromJson(const Json& doc) {
    static const std::set<std::string> known = {"primitive", "size", "radius", "height", "segments", "rings"};
    for (const auto& [key, value] : doc.items())
        if (!known.contains(key))
            throw MeshFileError("unknown key \"" + key + "\"");
    if (!doc["primitive"].is_string())
        throw MeshFileError("\"primitive\" must be a shape name");
    const std::string name = doc["primitive"].get<std::string>();
    const float radius = NumberAt(doc, "radius", 0.5f);
    const float height = NumberAt(doc, "height", 2.0f);
    const int segments = IntAt(doc, "segments", 24, 3, Mesh::MAX_SEGMENTS);
    if (radius <= 0 || height <= 0)
        throw MeshFileError("\"radius\" and \"height\" must be positive");
    if (name == "box" || name == "plane") {
        Vec3 size = Vec3::One();
        if (doc.contains("size")) {
            const std::vector<float> s = Floats(doc, "size", name == "box" ? 3 : 2);
            // Floats accepts any multiple of the stride, so a plane with 4 numbers or an empty
            // array gets this far and is stopped here.
            if (s.size() != (name == "box" ? 3u : 2u))
                throw MeshFileError("\"size\" must hold " + std::string(name == "box" ? "3" : "2") + " numbers");
            size = name == "box" ? Vec3{s[0], s[1], s[2]} : Vec3{s[0], 0, s[1]};
        }
        return name == "box" ? Mesh::Box(size) : Mesh::Plane({size.x, size.z});
    }
    if (name == "sphere")
        return Mesh::Sphere(radius, segments, IntAt(doc, "rings", 16, 2, Mesh::MAX_SEGMENTS));
    // Raised to fit both hemispheres: radius 2 with the default height of 2 gives a capsule 4
    // high, and v stays within 0..1.
    if (name == "capsule")
        return Mesh::Capsule(radius, std::max(height, 2 * radius), segments);
    if (name == "cylinder")
        return Mesh::Cylinder(radius, height, segments);
    throw MeshFileError("unknown primitive \"" + name + "\" (box, sphere, capsule, cylinder or plane)");
}

std::shared_ptr<Mesh> DataFromJson(const Json& doc) {
    static const std::set<std::string> known = {"positions", "normals", "uvs", "triangles", "submeshes"};
    for (const auto& [key, value] : doc.items())
        if (!known.contains(key))
            throw MeshFileError("unknown key \"" + key + "\"");
    // Starts without a submesh, unlike NewMesh, as each index array below appends one.
    auto mesh = std::make_shared<Mesh>();
    const std::vector<float> p = Floats(doc, "positions", 3);
    for (size_t i = 0; i < p.size(); i += 3)
        mesh->positions.push_back({p[i], p[i + 1], p[i + 2]});
    // Equal answers mean that both keys are there or neither is.
    if (doc.contains("triangles") == doc.contains("submeshes"))
        throw MeshFileError("a mesh needs either \"triangles\" or \"submeshes\"");
    if (doc.contains("triangles")) {
        mesh->submeshes.push_back(Indices(doc["triangles"], "\"triangles\""));
    } else {
        if (!doc["submeshes"].is_array() || doc["submeshes"].empty())
            throw MeshFileError("\"submeshes\" must be a non-empty array of index arrays");
        for (size_t s = 0; s < doc["submeshes"].size(); ++s)
            mesh->submeshes.push_back(Indices(doc["submeshes"][s], "\"submeshes\"[" + std::to_string(s) + "]"));
    }
    if (doc.contains("uvs")) {
        const std::vector<float> t = Floats(doc, "uvs", 2);
        for (size_t i = 0; i < t.size(); i += 2)
            mesh->uvs.push_back({t[i], t[i + 1]});
    } else {
        // Validate wants one uv per position, so missing ones are filled in.
        mesh->uvs.assign(mesh->positions.size(), Vec2{});
    }
    if (doc.contains("normals")) {
        const std::vector<float> n = Floats(doc, "normals", 3);
        for (size_t i = 0; i < n.size(); i += 3)
            mesh->normals.push_back(Vec3{n[i], n[i + 1], n[i + 2]}.Normalized());
    }
    std::string error;
    if (!doc.contains("normals")) {
        // The zero normals make the counts agree, so that Validate can check the indices before
        // RecalculateNormals follows them; in the other order a bad index would read past the
        // positions.
        mesh->normals.assign(mesh->positions.size(), Vec3{});
        if (!mesh->Validate(error))
            throw MeshFileError(error);
        mesh->RecalculateNormals();
    }
    // For a document with its own normals this is the first check, and it catches normals or uvs
    // whose count differs from the positions.
    if (!mesh->Validate(error))
        throw MeshFileError(error);
    return mesh;
}

std::shared_ptr<Asset> LoadMeshFile(const std::string& file, AssetSource&, std::string& error) {
    Json doc;
    if (!ReadJsonFile(file, doc, error))
        return nullptr;
    return Mesh::FromJson(doc, file, error);
}

} // namespace

// Catches std::exception, not just MeshFileError, so that an exception from the JSON library also
// ends as nullptr with a text.
std::shared_ptr<Mesh> Mesh::FromJson(const Json& doc, const std::string& file, std::string& error) {
    try {
        if (!doc.is_object())
            throw MeshFileError("a mesh file holds an object");
        auto mesh = doc.contains("primitive") ? PrimitiveFromJson(doc) : DataFromJson(doc);
        // Needed for raw data, whose reader does not set the bounds; a built-in shape already has
        // them.
        mesh->RecalculateBounds();
        return mesh;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
}

// Material files end in .json too, so the extension alone does not tell a mesh file.
ENGINE_ASSET_LOADERS(RegisterMeshLoader, AssetLoader{Mesh::KIND, {".json"}, &LoadMeshFile})

} // namespace Engine
