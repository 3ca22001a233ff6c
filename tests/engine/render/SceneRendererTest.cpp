/*
 * Draws small scenes offscreen and compares single pixels and the renderer's counts with values
 * worked out by hand. The camera tests have a vertical field of view of 60 degrees on a surface
 * 156 pixels high, so a length of 1 at distance d covers about 135 / d pixels, and the sample
 * points follow from that. Materials, textures and settings are changed between frames to show
 * that the next frame picks them up. Two tests at the end stand outside the fixture: one opens a
 * desktop OpenGL context of its own, and one does camera arithmetic without drawing.
 */
#include "RenderFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/render/BonePartsRenderer.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;
using RenderTest::Near;

namespace {

class SceneRendering : public RenderTest::RenderFixture {};

// Covers the whole way from a document to the screen: the loader builds camera, light and cube,
// and finds the material by name in the memory assets.
TEST_F(SceneRendering, RedCubeFromASceneFileFillsTheCentreOfTheView) {
    RenderTest::MemoryAssets assets;
    auto red = std::make_shared<Material>();
    red->color = Color(1, 0, 0, 1);
    // Has to be in place before the document is loaded, since the cube refers to it by path.
    assets.Add(Material::KIND, "Materials/Red", red);
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Camera", "position": [0, 0, -5],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "clear": "Color",
                                                      "background": [0, 0, 0, 1]}}]},
        {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 1}}]},
        {"name": "Cube", "components": [{"type": "MeshRenderer",
                                         "fields": {"shape": "Box", "materials": ["Materials/Red"]}}]}]})");
    std::string error;
    ASSERT_TRUE(LoadSceneDocument(scene, doc, "Scenes/Cube.json", &assets, false, error)) << error;
    Draw();

    // The front face, lit head-on, is pure red; the cube's half size of 0.5 at 4.5 units shows 15 pixels each way
    // from the centre of a 156-pixel-high view with a 60 degree field of view.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(1, 0, 0)));
    // Twelve pixels from the centre is inside the 15 the cube covers, and 19 is clear of its edge.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 - 12), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 + 12), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 - 19), Color::Black()));
    EXPECT_TRUE(Near(Pixel(0, 0), Color::Black()));
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    // Six faces of two triangles each.
    EXPECT_EQ(renderer->Stats().triangles, 12);
}

TEST_F(SceneRendering, SkyTintsTheTopAndFogHidesTheFarGround) {
    auto sky = std::make_shared<Material>();
    sky->shader = Material::Shader::Sky;
    sky->SetColor("_TintColor", Color(0.2f, 0.6f, 0.9f, 1));
    SceneObject* settings = scene.CreateObject("Environment");
    auto* env = settings->AddComponent<Environment>();
    env->sky = sky;
    env->fog = true;
    env->fogColor = Color(0.9f, 0.5f, 0.1f, 1);
    env->fogStart = 5;
    env->fogEnd = 20;
    // Passes the component's values to the renderer's settings. Further down the test changes
    // those settings directly, without going through the component again.
    env->Apply();
    // One unit above the ground and level, so the horizon falls on the middle row.
    Camera& camera = AddCamera({0, 1, 0}, {0, 1, 10});
    // AddCamera sets a plain black background, which would hide the sky.
    camera.clear = Camera::Clear::Sky;
    AddShape(MeshShape::Plane, {0, 0, 0}, {1000, 1, 1000}, MakeMaterial(Color::White()));
    Draw();

    EXPECT_TRUE(Near(Pixel(WIDTH / 2, 0), Color(0.2f, 0.6f, 0.9f))) << "the sky is not fogged";
    // Two rows below the horizon the view meets the ground over 50 units away, well past the fog's
    // end at 20, so the fog colour alone is left.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 + 2), Color(0.9f, 0.5f, 0.1f))) << "the ground near the horizon";
    // The bottom row sees the ground 2 units away, before the fog starts.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT - 1), Color::White()));

    // The course sets the fog colour and the sky's tint while the scene runs.
    renderer->Settings().fogColor = Color(0, 1, 0, 1);
    // The settings hold the same material object, so a new tint shows in the next frame without
    // being handed over again.
    sky->SetColor("_TintColor", Color(1, 0, 1, 1));
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, 0), Color(1, 0, 1)));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 + 2), Color(0, 1, 0)));
}

// The texture is three columns wide, one colour each, so a column spans 120 degrees. The camera
// stays still, and the turn comes from the material's "_Rotation" alone.
TEST_F(SceneRendering, SkyRotationTurnsItsPanoramaAboutTheVertical) {
    auto panorama = std::make_shared<Texture>();
    panorama->width = 3;
    panorama->height = 1;
    panorama->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    auto sky = std::make_shared<Material>();
    sky->shader = Material::Shader::Sky;
    sky->texture = panorama;
    renderer->Settings().sky = sky;
    AddCamera({0, 0, 0}, {0, 0, 1}).clear = Camera::Clear::Sky;

    struct Case {
        float degrees;
        Color seen;
    };
    // Looking along +Z reads the middle of the panorama; each third of a turn moves one column on.
    for (const Case& c : {Case{0, Color(0, 1, 0)}, Case{120, Color(1, 0, 0)}, Case{-120, Color(0, 0, 1)}}) {
        // Changed on the shared material between frames. A turn of 120 and one of -120 must bring
        // up different columns, which also fixes the direction of the rotation.
        sky->SetFloat("_Rotation", c.degrees);
        Draw();
        EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), c.seen, 6)) << c.degrees << " degrees";
    }
}

TEST_F(SceneRendering, EqualMaterialsBatchIntoOneDrawAndHiddenPartsAreCulled) {
    // Looks along +Z from z = -20, so anything with a smaller z lies behind it.
    AddCamera({0, 0, -20}, {0, 0, 0});
    auto a = MakeMaterial(Color(1, 0, 0));
    auto b = MakeMaterial(Color(0, 0, 1));
    std::vector<MeshRenderer*> cubes;
    // A grid of 6 columns and 5 rows: cube 8 is in column 2 of row 1, at x = -0.5 and y = -1. All
    // 30 fit into the view.
    for (int i = 0; i < 30; ++i)
        cubes.push_back(&AddShape(MeshShape::Box, {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 2, 0},
                                  Vec3::One() * 0.5f, a));
    for (int i = 0; i < 10; ++i)
        AddShape(MeshShape::Box, {0, 0, -30.0f - static_cast<float>(i)}, Vec3::One(), a); // behind the camera
    Draw();
    // Same shape and same material, so thirty cubes need one draw. The ten behind the camera are
    // counted as culled and not as items.
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().items, 30);
    EXPECT_EQ(renderer->Stats().culled, 10);

    // The even cubes turn blue, 15 of them. From the odd ones one becomes a sphere and two vanish
    // in different ways, one destroyed and one disabled.
    for (int i = 0; i < 30; i += 2)
        cubes[static_cast<size_t>(i)]->materials = {b};
    cubes[1]->shape = MeshShape::Sphere;
    scene.DestroyImmediate(cubes[3]->Owner());
    cubes[5]->SetEnabled(false);
    Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, 3); // blue boxes, red boxes, the red sphere
    // 15 blue boxes, 12 red boxes and the sphere. The next frame must have regrouped them without
    // being told of the changes.
    EXPECT_EQ(renderer->Stats().items, 28);
}

TEST_F(SceneRendering, TransparentSurfacesBlendOverOpaqueOnes) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    auto glass = MakeMaterial(Color(1, 1, 1, 0.5f));
    glass->blend = Material::Blend::Alpha;
    // The glass is added first and is nearer: it must still be drawn after the cube behind it.
    AddShape(MeshShape::Box, {0, 0, -2}, Vec3::One(), glass);
    AddShape(MeshShape::Box, {0, 0, 0}, Vec3::One() * 3, MakeMaterial(Color(1, 0, 0)));
    Draw();
    // Half of the white glass over red: green and blue are 0.5 * 1 + 0.5 * 0. A cube's hidden far
    // side must not add a second layer, or the value would rise to 0.75.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(1, 0.5f, 0.5f)));
}

// Channels are multiplied: the colour (1, 1, 0.5) times the texture's blue leaves (0, 0, 0.5).
TEST_F(SceneRendering, TexturesMultiplyTheColourAndReuploadWhenChanged) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 1;
    texture->pixels = {0, 0, 255, 255};
    auto material = MakeMaterial(Color(1, 1, 0.5f));
    material->texture = texture;
    AddShape(MeshShape::Box, {0, 0, 0}, Vec3::One() * 3, material);
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(0, 0, 0.5f)));

    texture->pixels = {255, 255, 255, 255};
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(0, 0, 0.5f))) << "unchanged until the revision moves";
    // The renderer keeps its uploaded copy until this number changes, so code that edits pixels
    // has to raise it.
    ++texture->revision;
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(1, 1, 0.5f)));
}

TEST_F(SceneRendering, BonePartsFollowTheirBonesWithOneSwappableMaterial) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    SceneObject* skin = scene.CreateObject("Skin");
    SceneObject* hips = scene.CreateObject("Hips", skin);
    SceneObject* head = scene.CreateObject("Head", hips);
    // Relative to the hips, so moving the hips later carries the head along.
    head->SetLocalPosition({0, 2, 0});
    auto* r = skin->AddComponent<BonePartsRenderer>();
    r->AddPart(hips, MeshShape::Box);
    r->AddPart(head, MeshShape::Sphere, {0, 0, 0}, Vec3::One() * 1.5f);
    // A single material for two parts: both must be drawn with it.
    r->materials = {MakeMaterial(Color(0, 1, 0))};
    Draw();
    const int headY = HEIGHT / 2 - 27; // 2 units up at 10 units away
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(0, 1, 0)));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, headY), Color(0, 1, 0)));
    EXPECT_EQ(renderer->Stats().items, 2);

    // The bones move (as an animation would) and the game swaps the skin's material.
    hips->SetLocalPosition({0, -2, 0});
    r->SetMaterial(MakeMaterial(Color(1, 0.5f, 0)));
    Draw();
    // With the hips 2 units lower the head comes down to the centre and leaves its old place
    // empty, while the hips now show 27 pixels below.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, headY), Color::Black()));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(1, 0.5f, 0)));
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 + 27), Color(1, 0.5f, 0)));

    head->SetActive(false);
    Draw();
    // The part of an inactive bone is not drawn, though the renderer component itself stays
    // active.
    EXPECT_EQ(renderer->Stats().items, 1);
}

TEST_F(SceneRendering, ParticlesShowAsCameraFacingQuadsUntilCleared) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    SceneObject* emitter = scene.CreateObject("Dust");
    emitter->SetRotation(Quat::Euler(0, 90, 0)); // the quads face the camera whatever the emitter's turn
    auto* ps = emitter->AddComponent<ParticleSystem>();
    // A point emitter with no speed keeps its one particle at the origin, and equal start and end
    // colours make its age irrelevant.
    ps->shape = ParticleSystem::Shape::Point;
    ps->speed = 0;
    ps->size = 2;
    ps->emissionRate = 0;
    ps->burst = 1;
    ps->startColor = ps->endColor = Color(0, 1, 0, 1);
    // The component began to play when it was added, with its default values. Clearing and
    // restarting it makes the burst come from the values set above.
    ps->Stop(true);
    ps->Play();
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color(0, 1, 0), 8));
    // The quad's half size of 1 at 5 units covers 27 pixels, so 30 pixels up is just beyond its
    // edge.
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2 - 30), Color::Black()));
    EXPECT_EQ(renderer->Stats().particles, 1);

    ps->Stop(true);
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 2, HEIGHT / 2), Color::Black()));
    // A system without particles must not cost even an empty draw.
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
}

TEST_F(SceneRendering, ScreenshotIsAPngOfTheSurfaceSize) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    Draw();
    const std::string path = ::testing::TempDir() + "render_screenshot.png";
    std::string error;
    ASSERT_TRUE(context->SaveScreenshot(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // Enough of a PNG for its size: 8 bytes of signature, 8 of chunk length and type, then width
    // and height in 4 bytes each. Unsigned, so that the shifts below do not carry a sign.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    // The bytes come highest first, so a width of 72 is stored as 0, 0, 0, 72.
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], WIDTH);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], HEIGHT);
    std::remove(path.c_str());

    // A folder that does not exist makes the save fail, and the error must name the path that was
    // asked for.
    EXPECT_FALSE(context->SaveScreenshot("/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
}

// Where OpenGL ES is missing the context is desktop OpenGL 3.3 core, and the same shaders must build and draw.
TEST(DesktopOpenGl, DrawsTheSameScene) {
    std::string error;
    // The last argument asks for desktop OpenGL. The context can still turn out to be OpenGL ES,
    // which is why it is checked before the test goes on.
    auto desktop = OffscreenContext::Create(32, 64, error, true);
    if (!desktop)
        GTEST_SKIP() << "offscreen drawing is not available here: " << error;
    if (desktop->IsGles())
        GTEST_SKIP() << "the driver has no OpenGL 3.3 core context";
    // Catches log messages from here on, so that errors logged while the shaders are built make
    // the test fail below.
    LogCapture log;
    Scene scene;
    auto sky = std::make_shared<Material>();
    sky->shader = Material::Shader::Sky;
    sky->SetColor("_TintColor", Color(0, 0, 1, 1));
    scene.System<SceneRenderer>().Settings().sky = sky;
    SceneObject* eye = scene.CreateObject("Camera");
    eye->SetPosition({0, 0, -5});
    eye->AddComponent<Camera>();
    auto* cube = scene.CreateObject("Cube")->AddComponent<MeshRenderer>();
    auto red = std::make_shared<Material>();
    red->color = Color(1, 0, 0, 1);
    red->shader = Material::Shader::Unlit;
    cube->materials = {red};
    scene.System<SceneRenderer>().SetContext(desktop.get());
    scene.Frame(1.0 / 60);
    const std::vector<uint8_t> pixels = desktop->ReadPixels();
    // Detached while both the scene and the context are alive.
    scene.System<SceneRenderer>().SetContext(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    // Row 32 and column 16 of a surface 32 wide and 64 high, four bytes per pixel, so the centre
    // starts at byte 4160.
    const size_t centre = (32u * 32u + 16u) * 4u;
    EXPECT_EQ(pixels[centre], 255);
    EXPECT_EQ(pixels[centre + 2], 0);
    // The third byte of the first pixel is its blue. The camera's clear mode was left at its
    // default, so this also shows that the default draws the sky.
    EXPECT_EQ(pixels[2], 255) << "the sky at the top left";
    EXPECT_EQ(pixels[0], 0);
}

// Needs no context, since the surface size is passed in. Screen points are in pixels from the top
// left, with the depth along the view axis in z.
TEST(Camera, ScreenPointsFollowTheFieldOfView) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Camera");
    o->SetPosition({0, 1, 0});
    auto* camera = o->AddComponent<Camera>();
    const int w = 576, h = 1248;
    // A point 30 degrees above the view axis sits on the top edge at 60 degrees and inside it at 70.
    const Vec3 up30{0, 1 + std::tan(30 * DEG2RAD) * 10, 10};
    camera->fieldOfView = 60;
    const Vec3 centre = camera->WorldToScreenPoint({0, 1, 10}, w, h);
    EXPECT_NEAR(centre.x, w / 2.0f, 0.01f);
    EXPECT_NEAR(centre.y, h / 2.0f, 0.01f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_NEAR(camera->WorldToScreenPoint(up30, w, h).y, 0, 0.05f);
    camera->fieldOfView = 70;
    // At 70 degrees the top edge is at tan 35, so the point lies tan 30 / tan 35, about 0.82, of
    // the way up from the centre: near row 109 of 1248.
    EXPECT_NEAR(camera->WorldToScreenPoint(up30, w, h).y,
                h / 2.0f * (1 - std::tan(30 * DEG2RAD) / std::tan(35 * DEG2RAD)), 0.05f);
    // A point behind the camera still gets coordinates, so callers must look at the sign of z
    // before they use them.
    EXPECT_LT(camera->WorldToScreenPoint({0, 1, -3}, w, h).z, 0) << "behind the camera";

    o->SetRotation(Quat::Euler(0, 90, 0));
    // There and back: a pixel becomes a direction, and a point on that ray must land on the same
    // pixel. The distance of 7 is free to choose as long as it is positive, and the turned camera
    // shows that both ways use its rotation.
    const Vec3 d = camera->ScreenPointToDirection({100, 200}, w, h);
    const Vec3 back = camera->WorldToScreenPoint(o->Position() + d * 7, w, h);
    EXPECT_NEAR(back.x, 100, 0.05f);
    EXPECT_NEAR(back.y, 200, 0.05f);
}

} // namespace
