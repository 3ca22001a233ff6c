/*
 * Checks the geometry of the built-in shapes and the reading of meshes from JSON. The shape test
 * walks every triangle and vertex of a primitive and compares winding, normals and bounds with
 * values worked out by hand. The file tests pass parsed literals to Mesh::FromJson, which either
 * returns a mesh with normals, texture coordinates and bounds filled in, or returns null with an
 * error naming the file and the fault.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Every built-in shape is convex around its bounds centre, so a front face must look away from the centre and
// every normal must point outwards; a wrong winding would be culled as a back face.
TEST(Mesh, BuiltInShapesFaceOutwardsAndFitTheirBounds) {
    struct Case {
        MeshShape shape;
        Vec3 extent;  // half size along each axis
        float radius; // of the bounding sphere
    };
    // The radius reaches the farthest point: a box corner at sqrt(3 * 0.25), a cylinder rim at
    // sqrt(0.25 + 1), a plane corner at sqrt(0.25 + 0.25). The capsule's half height of 1 includes
    // its round caps, so its radius is 1 as well.
    const Case cases[] = {{MeshShape::Box, {0.5f, 0.5f, 0.5f}, std::sqrt(0.75f)},
                          {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}, 0.5f},
                          {MeshShape::Capsule, {0.5f, 1.0f, 0.5f}, 1.0f},
                          {MeshShape::Cylinder, {0.5f, 1.0f, 0.5f}, std::sqrt(1.25f)},
                          {MeshShape::Plane, {0.5f, 0.0f, 0.5f}, std::sqrt(0.5f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const Mesh& mesh = *Mesh::Primitive(c.shape);
        std::string error;
        ASSERT_TRUE(mesh.Validate(error)) << error;
        const Vec3 centre = mesh.BoundsCentre();
        int checked = 0;
        // Three indices make a triangle, so t / 3 in the message below is the number of the
        // triangle.
        for (size_t t = 0; t < mesh.submeshes[0].size(); t += 3) {
            const Vec3 a = mesh.positions[mesh.submeshes[0][t]], b = mesh.positions[mesh.submeshes[0][t + 1]],
                       d = mesh.positions[mesh.submeshes[0][t + 2]];
            // The order of the corners decides the direction. For (0,0,0), (0,0,1), (1,0,0) the
            // product is (0, 1, 0), a face that looks up.
            const Vec3 n = Cross(b - a, d - a);
            // The length is twice the triangle's area. Where corners fall together it is near zero
            // and the direction means nothing.
            if (n.Length() < 1e-7f)
                continue; // the poles of round shapes
            // A plane's centre lies in the plane itself, so a direction from it would be at right
            // angles to the normal. Up is used in its place.
            const Vec3 out = c.shape == MeshShape::Plane ? Vec3::Up() : (a + b + d) / 3.0f - centre;
            EXPECT_GT(Dot(n, out), 0) << "triangle " << t / 3;
            ++checked;
        }
        // Guards against a mesh whose triangles were all skipped, which would otherwise pass with
        // nothing tested.
        EXPECT_GT(checked, 0);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vec3 p = mesh.positions[i];
            EXPECT_NEAR(mesh.normals[i].Length(), 1.0f, 1e-4f);
            // Left out for the plane, whose vertices give a product of zero whichever way the
            // normal points.
            if (c.shape != MeshShape::Plane) {
                EXPECT_GE(Dot(mesh.normals[i], p - centre), -1e-4f);
            }
            // Measured from the origin and not from the bounds centre, so this also requires the
            // shape to sit around its own origin.
            EXPECT_LE(std::fabs(p.x), c.extent.x + 1e-4f);
            EXPECT_LE(std::fabs(p.y), c.extent.y + 1e-4f);
            EXPECT_LE(std::fabs(p.z), c.extent.z + 1e-4f);
            EXPECT_LE((p - centre).Length(), mesh.BoundsRadius() + 1e-4f);
        }
        // The loop shows that the sphere holds every vertex, and this shows that it is no larger
        // than needed.
        EXPECT_NEAR(mesh.BoundsRadius(), c.radius, 1e-4f);
    }
}

// The file has neither normals nor texture coordinates, so both must be made while loading, one
// per vertex.
TEST(Mesh, FileWithDataComputesFlatNormalsAndKeepsSubmeshes) {
    const Json doc = Json::parse(R"({"positions": [0,0,0, 0,0,1, 1,0,0, 0,1,0],
                                     "submeshes": [[0,1,2], [0,3,1]]})");
    std::string error;
    auto mesh = Mesh::FromJson(doc, "Meshes/Wedge.json", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->submeshes.size(), 2u);
    // Counts over both submeshes, with one triangle in each.
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    // The floor triangle (0, 1, 2) faces up; vertex 2 belongs to it alone.
    EXPECT_NEAR(mesh->normals[2].y, 1.0f, 1e-5f);
    EXPECT_EQ(mesh->uvs.size(), 4u);
    EXPECT_GT(mesh->BoundsRadius(), 0.5f);
}

// The size is the full length of each side, so a height of 4 puts the top face at y = 2.
TEST(Mesh, FileWithPrimitiveTakesItsSize) {
    std::string error;
    auto mesh = Mesh::FromJson(Json::parse(R"({"primitive": "box", "size": [2, 4, 6]})"), "Meshes/Crate.json", error);
    ASSERT_TRUE(mesh) << error;
    float top = 0;
    for (const Vec3& p : mesh->positions)
        top = std::max(top, p.y);
    EXPECT_FLOAT_EQ(top, 2.0f);
}

TEST(Mesh, BadFilesNameTheFileAndTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each entry breaks one rule. The segment count 4294967299 is 2^32 + 3 and would become a
    // legal 3 if cut to 32 bits, so the range must be tested on the wide value. With three
    // vertices the last valid index is 2, and their texture coordinates need six numbers.
    const Case cases[] = {
        {R"([1, 2])", "holds an object"},
        {R"({"primitive": "cone"})", "unknown primitive \"cone\""},
        {R"({})", "\"positions\" is missing"},
        {R"({"triangles": [0, 1, 2]})", "\"positions\" is missing"},
        {R"({"primitive": "sphere", "radius": -1})", "must be positive"},
        // A sphere of half a million rings once took gigabytes.
        {R"({"primitive": "sphere", "rings": 555573})", "\"rings\" must be a whole number from 2 to 256"},
        {R"({"primitive": "cylinder", "segments": 4294967299})", "\"segments\" must be a whole number from 3"},
        {R"({"primitive": "capsule", "segments": 2})", "\"segments\" must be a whole number from 3"},
        {R"({"primitive": "box", "colour": 1})", "unknown key \"colour\""},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,3]})", "names vertex 3 of 3"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1]})", "not a multiple of 3"},
        {R"({"positions": [0,0,0, 1,0], "triangles": [0,1,2]})", "3 per vertex"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0]})", "either \"triangles\" or \"submeshes\""},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2], "uvs": [0,0]})", "uvs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Mesh::FromJson(Json::parse(c.json), "Meshes/Bad.json", error));
        // The prefix and the fault are tested apart, so a message that has one without the other
        // fails.
        EXPECT_NE(error.find("Meshes/Bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

} // namespace
