/*
 * Draws a two-bone bar through the render fixture and checks the result from outside, by reading
 * pixels back and comparing the renderer's statistics and log. The mesh comes from inline JSON,
 * gets a matching skeleton of scene objects, and is posed by moving those objects between draws.
 * Since pixels and statistics are read as the last Draw left them, each check must follow the Draw
 * it is about. The last test takes another way in: it loads a scene document, so that bones are
 * found by name instead of being handed over.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "RenderFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMesh.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Engine;
using RenderTest::Near;

namespace {

// A bar two units high and half a unit wide facing −Z: the lower half on the root, the upper half on the tip, a
// unit up. The upper half names its bone in the second and fourth slots, so a shader that reads only the first
// slot would leave it behind.
const char* BAR = R"({
    "positions": [-0.25,0,0, 0.25,0,0, 0.25,1,0, -0.25,1,0,  -0.25,1,0, 0.25,1,0, 0.25,2,0, -0.25,2,0],
    "triangles": [0,2,1, 0,3,2, 4,6,5, 4,7,6],
    "boneIndices": [0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,0,  0,1,0,0, 0,1,0,0, 0,0,0,1, 0,0,0,1],
    "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0, 1,0,0,0,  0,1,0,0, 0,1,0,0, 0,0,0,1, 0,0,0,1],
    "bones": [{"name": "Root"}, {"name": "Tip", "parent": "Root", "position": [0, 1, 0]}]})";

// The optional change edits the parsed JSON before the mesh is built, so a test can vary the bar
// without a second document. A failed load is reported but not fatal here: the null pointer still
// goes back to the caller.
std::shared_ptr<SkinnedMesh> LoadBar(const std::function<void(Json&)>& change = {}) {
    Json doc = Json::parse(BAR);
    if (change)
        change(doc);
    std::string error;
    auto mesh = SkinnedMesh::FromJson(doc, "Meshes/Bar.json", error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

class SkinnedMeshDrawing : public RenderTest::RenderFixture {
protected:
    struct Bar {
        SceneObject* character;
        SceneObject* root;
        SceneObject* tip;
        SkinnedMeshRenderer* renderer;
    };

    /// A character at the origin with the bar's skeleton under it, in the bind pose, its bones listed.
    Bar AddBar(std::shared_ptr<SkinnedMesh> mesh, std::shared_ptr<Material> material) {
        // Value initialisation leaves the four pointers null until the lines below fill them in.
        Bar bar{};
        bar.character = scene.CreateObject("Character");
        SceneObject* armature = scene.CreateObject("Armature", bar.character);
        bar.root = scene.CreateObject("Root", armature);
        bar.tip = scene.CreateObject("Tip", bar.root);
        // This must repeat the position that the mesh's JSON gives the tip. With any other offset
        // the skeleton would not start in the bind pose, and the upper half would be drawn
        // displaced.
        bar.tip->SetLocalPosition({0, 1, 0});
        bar.renderer = bar.character->AddComponent<SkinnedMeshRenderer>();
        bar.renderer->mesh = std::move(mesh);
        // The order is that of the mesh's bone list, because vertices refer to bones by number: 0
        // is the root and 1 the tip.
        bar.renderer->bones = {bar.root, bar.tip};
        bar.renderer->materials = {std::move(material)};
        return bar;
    }

    // Finds the pixel that a world point falls on, cutting the screen position down to whole
    // pixels. Depth is ignored, so the result is the colour of whatever shows at that pixel, at
    // whatever distance.
    RenderTest::Rgba At(const Camera& camera, Vec3 world) const {
        const Vec3 p = camera.WorldToScreenPoint(world, WIDTH, HEIGHT);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(SkinnedMeshDrawing, BendingTheTipBoneCarriesTheUpperVerticesWithIt) {
    const Camera& camera = AddCamera({0, 1, -5}, {0, 1, 0});
    const Bar bar = AddBar(LoadBar(), MakeMaterial(Color(0, 1, 0)));
    // One point lies well inside the root's half and the other inside the tip's, both clear of the
    // seam at y = 1.
    const Vec3 lower{0, 0.4f, 0}, upper{0, 1.7f, 0};
    Draw();
    EXPECT_TRUE(Near(At(camera, lower), Color(0, 1, 0)));
    EXPECT_TRUE(Near(At(camera, upper), Color(0, 1, 0)));
    // The bar reaches only 0.25 to each side, so these points are empty before the bend. Green at
    // one of them afterwards can only come from the moved upper half.
    EXPECT_TRUE(Near(At(camera, {0.7f, 1, 0}), Color::Black()));
    EXPECT_TRUE(Near(At(camera, {-0.7f, 1, 0}), Color::Black()));
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().triangles, 4);

    bar.tip->SetLocalEulerAngles({0, 0, 90});
    const Vec3 bent = bar.tip->TransformPoint({0, 0.7f, 0}); // where the upper point rides on the tip
    // The upper point is 1.7 - 1 = 0.7 above the tip, so a quarter turn about Z lays it 0.7 to one
    // side at y = 1. The absolute value leaves open which side that is.
    ASSERT_NEAR(std::fabs(bent.x), 0.7f, 1e-5f);
    ASSERT_NEAR(bent.y, 1, 1e-5f);
    Draw();
    EXPECT_TRUE(Near(At(camera, bent), Color(0, 1, 0)));
    // The opposite side must stay empty, which catches a bone matrix that turns the wrong way.
    EXPECT_TRUE(Near(At(camera, {-bent.x, 1, 0}), Color::Black()));
    EXPECT_TRUE(Near(At(camera, upper), Color::Black()));
    // The root has not moved, so the lower half must still be where it was.
    EXPECT_TRUE(Near(At(camera, lower), Color(0, 1, 0)));
}

TEST_F(SkinnedMeshDrawing, VertexColoursTintTheMaterialThatTheGameSwaps) {
    const Camera& camera = AddCamera({0, 1, -5}, {0, 1, 0});
    auto mesh = LoadBar([](Json& d) {
        d["colors"] = Json::array();
        // Appends four numbers for each of the eight vertices, giving one flat array of 32.
        for (int v = 0; v < 8; ++v)
            d["colors"].insert(d["colors"].end(), {1.0, 0.5, 1.0, 1.0});
    });
    const Bar bar = AddBar(mesh, MakeMaterial(Color(0, 1, 0)));
    Draw();
    // The tint multiplies channel by channel: green 1 × 0.5 = 0.5, while red and blue stay 0.
    EXPECT_TRUE(Near(At(camera, {0, 1.5f, 0}), Color(0, 0.5f, 0)));

    bar.renderer->SetMaterial(MakeMaterial(Color(1, 0.8f, 0)));
    Draw();
    // The vertex colours survive the swap and tint the new material too: 0.8 × 0.5 = 0.4.
    EXPECT_TRUE(Near(At(camera, {0, 1.5f, 0}), Color(1, 0.4f, 0)));
    EXPECT_TRUE(Near(At(camera, {0, 0.5f, 0}), Color(1, 0.4f, 0)));

    // A fire skin covers the painted colours: with "_VertexColors" at 0 only the material's colour is left.
    auto fire = MakeMaterial(Color(1, 0.8f, 0));
    fire->SetFloat(Material::VERTEX_COLORS, 0);
    bar.renderer->SetMaterial(fire);
    Draw();
    EXPECT_TRUE(Near(At(camera, {0, 1.5f, 0}), Color(1, 0.8f, 0)));
}

// In the bind pose every palette matrix is the identity, so the skinned shader must give the static mesh
// shader's picture exactly: the same normals, light, ambient and fog.
TEST_F(SkinnedMeshDrawing, InTheBindPoseItIsLitAndFoggedLikeTheStaticMesh) {
    AddCamera({0, 1, -5}, {0, 1, 0});
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetRotation(Quat::Euler(30, -40, 0));
    sun->AddComponent<Light>();
    renderer->Settings().fog = true;
    renderer->Settings().fogColor = Color(0.2f, 0.3f, 0.9f, 1);
    // The bar stands about 6 units from the camera, between the fog's start and end, so fog blends
    // with the lit colour instead of being absent or hiding it.
    renderer->Settings().fogStart = 2;
    renderer->Settings().fogEnd = 12;
    auto lit = MakeMaterial(Color(0.8f, 0.6f, 0.2f), Material::Shader::Lit);
    auto mesh = LoadBar();

    SceneObject* still = scene.CreateObject("Still");
    auto* r = still->AddComponent<MeshRenderer>();
    r->shape = MeshShape::Custom;
    // Both renderers share one mesh object, so a difference in the pictures cannot come from
    // differing vertices or normals.
    r->mesh = mesh;
    r->materials = {lit};
    Bar bar = AddBar(mesh, lit);
    // Both objects get the same placement. The turn matters: with no rotation, a shader that
    // forgot to rotate the normals into the world would still match.
    for (SceneObject* o : {still, bar.character}) {
        o->SetPosition({0.2f, -0.3f, 1});
        o->SetRotation(Quat::Euler(0, 35, 0));
    }
    bar.character->SetActive(false);
    Draw();
    // Has to be a copy, because the second Draw replaces the contents of pixels.
    const std::vector<uint8_t> staticPicture = pixels;
    still->SetActive(false);
    bar.character->SetActive(true);
    Draw();
    ASSERT_EQ(pixels.size(), staticPicture.size());
    int worst = 0, covered = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        worst = std::max(worst, std::abs(static_cast<int>(pixels[i]) - static_cast<int>(staticPicture[i])));
        // Counts the pixels whose green byte, the second of each four, is above 0. Without this
        // count two empty pictures would compare as equal and pass.
        covered += i % 4 == 1 && pixels[i] > 0 ? 1 : 0;
    }
    // One step out of 255 is allowed for rounding, as the two shaders reach the same value by
    // different arithmetic.
    EXPECT_LE(worst, 1);
    EXPECT_GT(covered, 200) << "the bar must show";
}

TEST_F(SkinnedMeshDrawing, CullingFollowsThePosedBones) {
    // The camera looks straight ahead at x = 10, so a bar standing at the origin is outside its
    // view.
    const Camera& camera = AddCamera({10, 1, -5}, {10, 1, 0});
    const Bar bar = AddBar(LoadBar(), MakeMaterial(Color(0, 1, 0)));
    Draw();
    EXPECT_EQ(renderer->Stats().items, 0);
    EXPECT_EQ(renderer->Stats().culled, 1);

    // The bones run ahead of the character's own object, as a root bone does; the bind pose is out of view.
    bar.root->SetLocalPosition({10, 0, 0});
    Draw();
    // The character itself is still at the origin. Culling by its own transform, or by the bind
    // pose alone, would still reject the bar.
    EXPECT_EQ(renderer->Stats().culled, 0);
    EXPECT_EQ(renderer->Stats().items, 1);
    EXPECT_TRUE(Near(At(camera, {10, 1.5f, 0}), Color(0, 1, 0)));
}

TEST_F(SkinnedMeshDrawing, AMissingBoneIsLoggedOnceAndNothingIsDrawn) {
    RenderTest::MemoryAssets assets;
    assets.Add(SkinnedMesh::KIND, "Meshes/Bar", LoadBar());
    assets.Add(Material::KIND, "Materials/Green", MakeMaterial(Color(0, 1, 0)));
    // The renderer finds its bones by name under the armature, which has no tip.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Camera", "position": [0, 1, -5],
         "components": [{"type": "Camera", "fields": {"clear": "Color", "background": [0, 0, 0, 1]}}]},
        {"name": "Hero", "children": [{"name": "Body",
            "components": [{"type": "SkinnedMeshRenderer", "fields": {"mesh": "Meshes/Bar", "rootBone": {"ref": 1},
                                                                       "materials": ["Materials/Green"]}}],
            "children": [{"name": "Armature", "id": 1, "children": [{"name": "Root",
                                                                      "children": [{"name": "Stub"}]}]}]}]}]})");
    std::string error;
    ASSERT_TRUE(LoadSceneDocument(scene, doc, "Scenes/Hero.json", &assets, false, error)) << error;
    const Camera& camera = *scene.FindComponent<Camera>();
    auto* skin = scene.FindComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // No Draw has happened yet, so the binding was already tried, and its failure logged, while
    // the scene loaded.
    EXPECT_EQ(log.Count(LogLevel::Error, "SkinnedMeshRenderer on 'Hero/Body': no bone 'Tip' of mesh 'Meshes/Bar' "
                                         "under 'Hero/Body/Armature'"),
              1);
    EXPECT_FALSE(skin->IsBound());
    // Two draws show that an unbound renderer does not repeat its error each frame.
    Draw();
    Draw();
    EXPECT_EQ(log.Count(LogLevel::Error, "no bone"), 1);
    EXPECT_EQ(renderer->Stats().items, 0);
    // This point is on the lower half, whose bone does exist: one unresolved bone stops the whole
    // mesh, not just the vertices it moves.
    EXPECT_TRUE(Near(At(camera, {0, 0.5f, 0}), Color::Black()));

    SceneObject* stub = scene.Find("Hero/Body/Armature/Root/Stub");
    stub->SetName("Tip");
    // Puts the renamed object at the tip's bind position. Left at the root, it would pull the
    // upper half down by one unit, and the point checked at y = 1.5 would be black.
    stub->SetLocalPosition({0, 1, 0});
    skin->Bind();
    Draw();
    EXPECT_TRUE(skin->IsBound());
    EXPECT_EQ(skin->BoneObject(1), stub);
    EXPECT_EQ(renderer->Stats().items, 1);
    EXPECT_TRUE(Near(At(camera, {0, 1.5f, 0}), Color(0, 1, 0)));

    // Takes away a bone that is already bound. The renderer must notice this when drawing, skip
    // the mesh and log a separate message once over the two draws.
    scene.DestroyImmediate(stub);
    Draw();
    Draw();
    EXPECT_EQ(renderer->Stats().items, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "the object of bone 'Tip' was destroyed"), 1);
}

} // namespace
