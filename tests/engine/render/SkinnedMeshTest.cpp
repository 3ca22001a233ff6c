/*
 * Checks how skinned mesh JSON turns into bones, bounds and default vertex data, and how bad input
 * is reported. The tests start from one small valid document and alter a copy, so that a result
 * can be traced to the alteration. One test goes through a real file and the registered loader,
 * while the others parse in memory. The last one edits a finished mesh and validates it again,
 * expecting the same style of location in the message.
 */
#include "engine/render/SkinnedMesh.h"

#include "engine/core/Asset.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Two bones over four vertices: the first pair on the root, the second pair on the tip, given by its bind pose.
Json TwoBoneDoc() {
    // The arrays are flat, with four bone slots per vertex: slot s of vertex v is entry 4v + s.
    // Vertex 3 uses its third slot, entry 14. A bone's position is relative to its parent, so the
    // tip ends up at (0, 1, 0) + (0, 1, 0) = (0, 2, 0).
    return Json::parse(R"({
        "positions": [0,0,0, 1,0,0, 0,2,0, 1,2,0],
        "triangles": [0,2,1, 1,2,3],
        "boneIndices": [0,0,0,0, 0,0,0,0, 1,0,0,0, 0,0,1,0],
        "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0, 0,0,1,0],
        "bones": [{"name": "Root", "position": [0, 1, 0]},
                  {"name": "Tip", "parent": "Root", "position": [0, 1, 0], "rotation": [0, 0, 90]}]})");
}

// Satisfies the loader's need for an asset source while answering each request with null. That is
// enough here because the mesh document names no other asset.
class NoAssets final : public AssetSource {
public:
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::string_view) override { return nullptr; }
};

TEST(SkinnedMesh, BindPosesBecomeInverseBindMatricesAndTheLoaderReadsTheFile) {
    Json doc = TwoBoneDoc();
    doc["boneWeights"][14] = 0.9995; // off by less than the tolerance
    // This bone gives its matrix directly instead of a pose. The translation sits in the last four
    // numbers, so -3 there moves the point (3, 0, 0) to the origin.
    doc["bones"].push_back({{"name", "Prop"}, {"inverseBind", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 0, 0, 1}}});
    const auto file = std::filesystem::temp_directory_path() / "SkinnedMeshTest-Bar.json";
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before the loader opens the file.
    std::ofstream(file) << doc.dump();
    const AssetLoader* loader = FindAssetLoader(SkinnedMesh::KIND);
    ASSERT_NE(loader, nullptr);
    NoAssets assets;
    std::string error;
    auto asset = loader->load(file.string(), assets, error);
    // Removed before the first check on the result, so a failed load does not leave the file
    // behind.
    std::filesystem::remove(file);
    // The cast gives null both for a failed load and for an asset of another type, so the one
    // assertion below covers both.
    auto mesh = std::dynamic_pointer_cast<SkinnedMesh>(asset);
    ASSERT_TRUE(mesh) << error;

    ASSERT_EQ(mesh->bones.size(), 3u);
    EXPECT_EQ(mesh->BoneIndex("Tip"), 1);
    EXPECT_EQ(mesh->BoneIndex("Spine"), -1);
    // The tip sits at (0, 2, 0) turned a quarter about Z: its inverse bind takes that point to its own origin
    // and the turned X axis back to X.
    const Mat4& tip = mesh->bones[1].inverseBind;
    const Vec3 origin = tip.TransformPoint({0, 2, 0});
    EXPECT_NEAR(origin.Length(), 0, 1e-5f);
    const Vec3 turnedX = Quat::Euler(0, 0, 90) * Vec3::Right();
    // Directions ignore translation, so this checks the rotation part alone, where the origin test
    // above checks it together with the offset.
    const Vec3 x = tip.TransformDirection(turnedX);
    EXPECT_NEAR(x.x, 1, 1e-5f);
    EXPECT_NEAR(mesh->bones[2].inverseBind.TransformPoint({3, 0, 0}).Length(), 0, 1e-6f);

    // Smooth normals are computed, uvs default to 0, and each bone's bounds hold the vertices it moves.
    ASSERT_EQ(mesh->normals.size(), 4u);
    // The first triangle runs 0, 2, 1, with edges (0, 2, 0) and (1, 0, 0). Their cross product is
    // (0, 0, -2), which normalises to -Z.
    EXPECT_NEAR(mesh->normals[0].z, -1, 1e-5f);
    EXPECT_EQ(mesh->uvs.size(), 4u);
    EXPECT_TRUE(mesh->colors.empty());
    ASSERT_EQ(mesh->BoneBounds().size(), 3u);
    // The root moves the vertices at x = 0 and x = 1, hence centre 0.5 and radius 0.5.
    EXPECT_NEAR(mesh->BoneBounds()[0].centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh->BoneBounds()[0].radius, 0.5f, 1e-6f);
    // Both of the tip's vertices lie at y = 2 in the mesh's own space, so the bounds are kept in
    // that space and not relative to the bone.
    EXPECT_NEAR(mesh->BoneBounds()[1].centre.y, 2, 1e-6f);
    // A negative radius marks a bone without vertices. Zero could not serve, since it is also the
    // radius around a single vertex.
    EXPECT_LT(mesh->BoneBounds()[2].radius, 0) << "the prop moves no vertex";
}

TEST(SkinnedMesh, BadFilesNameTheFileAndTheJsonLocation) {
    // One way to spoil the valid document: the edit, the JSON pointer the error must begin with
    // after the file name, and a piece of the text that must follow.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* pointer;
        const char* fault;
    };
    // Each edit should break one rule only, or another check might answer first. The negative
    // weight is paired with 1.5 so that the sum is still 1. Entry 9 is the second slot of vertex
    // 2, whose weight is 0, so an index must be in range even where it has no effect.
    const Case cases[] = {
        {"bone index out of range", [](Json& d) { d["boneIndices"][9] = 2; }, "/boneIndices/9", "names bone 2 of 2"},
        {"negative weight",
         [](Json& d) { d["boneWeights"] = Json::parse("[1,0,0,0, 1.5,-0.5,0,0, 1,0,0,0, 0,0,1,0]"); }, "/boneWeights/5",
         "weight -0.5"},
        {"weights not summing to 1", [](Json& d) { d["boneWeights"][8] = 0.9; }, "/boneWeights/8",
         "weights of vertex 2 sum to 0.9, not 1"},
        {"too few normals", [](Json& d) { d["normals"] = Json::parse("[0,0,-1, 0,0,-1, 0,0,-1]"); }, "/normals",
         "3 normals for 4 positions"},
        {"too few colours", [](Json& d) { d["colors"] = Json::parse("[1,1,1,1]"); }, "/colors",
         "1 colours for 4 positions"},
        {"weights for fewer vertices",
         [](Json& d) { d["boneWeights"].erase(d["boneWeights"].begin() + 12, d["boneWeights"].end()); }, "/boneWeights",
         "3 vertices' bone weights for 4 positions"},
        {"bone indices not in fours", [](Json& d) { d["boneIndices"].erase(15); }, "/boneIndices",
         "4 bone indices per vertex"},
        {"triangle index out of range", [](Json& d) { d["triangles"][4] = 7; }, "/triangles/4", "names vertex 7 of 4"},
        {"a bone without a name", [](Json& d) { d["bones"][1].erase("name"); }, "/bones/1/name",
         "every bone needs a name"},
        {"an empty bone name", [](Json& d) { d["bones"][1]["name"] = ""; }, "/bones/1/name", "every bone needs a name"},
        {"two bones of one name", [](Json& d) { d["bones"][1]["name"] = "Root"; }, "/bones/1/name",
         "a second bone named 'Root'"},
        {"a parent that comes later", [](Json& d) { d["bones"][0]["parent"] = "Tip"; }, "/bones/0/parent",
         "'Tip' is not an earlier bone"},
        {"no bones", [](Json& d) { d["bones"] = Json::array(); }, "/bones", "at least one bone"},
        {"more bones than the palette holds",
         [](Json& d) {
             // The document already has two bones, and 2 + 63 = 65 is the smallest count above the
             // limit.
             for (int k = 0; k < 63; ++k)
                 d["bones"].push_back({{"name", "Extra" + std::to_string(k)}});
         },
         "/bones", "65 bones; the most is 64"},
        {"no weights", [](Json& d) { d.erase("boneWeights"); }, "/boneWeights", "missing"},
        {"an inverse bind matrix that cannot be inverted",
         [](Json& d) {
             // Replaces the whole bone, which also drops its position. Otherwise the rule against
             // giving both a matrix and a pose would apply as well.
             d["bones"][0] = {{"name", "Root"}, {"inverseBind", Json(std::vector<float>(16, 0.0f))}};
         },
         "/bones/0/inverseBind", "invertible affine matrix"},
        {"an inverse bind matrix and a bind pose",
         [](Json& d) { d["bones"][0]["inverseBind"] = Json(std::vector<float>(16, 1.0f)); }, "/bones/0/inverseBind",
         "not both"},
        {"a bind pose scaled to nothing",
         [](Json& d) {
             // A zero on one axis is enough: it flattens the pose, which then has no inverse.
             d["bones"][1]["scale"] = {1, 0, 1};
         },
         "/bones/1/scale", "scaled to 0"},
        {"a position that is not a number", [](Json& d) { d["positions"][4] = "up"; }, "/positions/4",
         "expected a number"},
        {"an unknown key", [](Json& d) { d["boneWeight"] = 1; }, "/boneWeight", "unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps one edit from carrying over into the next.
        Json doc = TwoBoneDoc();
        c.change(doc);
        std::string error;
        EXPECT_FALSE(SkinnedMesh::FromJson(doc, "Meshes/Bar.json", error));
        // A search limited to position 0 tests that the error starts with this text. The closing
        // colon makes the pointer match in full, so an error at "/bones/1/name" does not pass for
        // "/bones".
        EXPECT_EQ(error.rfind(std::string("Meshes/Bar.json: ") + c.pointer + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

// Meshes made in code are checked before the GPU sees them, and say where the fault would sit in a file.
TEST(SkinnedMesh, ValidateChecksMeshesMadeInCode) {
    std::string error;
    auto mesh = SkinnedMesh::FromJson(TwoBoneDoc(), "Meshes/Bar.json", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_TRUE(mesh->Validate(error)) << error;
    // This slot of vertex 3 has weight 0, yet its index is still checked. In the flat array it is
    // entry 3 × 4 + 1 = 13, the number the message must give.
    mesh->boneIndices[3][1] = 5;
    EXPECT_FALSE(mesh->Validate(error));
    EXPECT_EQ(error, "/boneIndices/13: vertex 3 names bone 5 of 2");
}

} // namespace
