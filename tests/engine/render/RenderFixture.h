/*
 * Gives render tests a scene, a small offscreen surface, helpers to fill the scene, and a way to
 * read back what was drawn. The suite opens one context, and SetUp attaches it to the new scene's
 * renderer and TearDown detaches it. A test adds cameras and shapes, calls Draw, then compares
 * Pixel with a colour through Near. MemoryAssets stands apart and feeds assets to code that looks
 * them up by kind and path.
 */
#pragma once

#include "engine/core/Asset.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SceneRenderer.h"
#include "support/SceneFixture.h"

#include <map>
#include <memory>
#include <string>

namespace RenderTest {

/// An RGBA pixel as read back from a frame.
struct Rgba {
    // Plain ints rather than bytes, so that differences between channels can go below zero.
    int r = 0, g = 0, b = 0, a = 0;
};

/// A live scene drawn offscreen into a small portrait surface shared by the tests of a suite (opening a context
/// per test would cost more than the tests). Skips the test when offscreen drawing cannot start on the machine.
class RenderFixture : public TestSupport::SceneFixture {
protected:
    // A member initialiser, so the types are registered while the fixture is built, before any
    // SetUp runs. The comma turns the call into a value to store.
    bool typesRegistered = (Engine::RegisterRenderTypes(), true);
    static constexpr int WIDTH = 72, HEIGHT = 156;

    // On failure the context stays null and the reason stays in contextError, which SetUp shows
    // when it skips the test.
    static void SetUpTestSuite() {
        if (!context)
            context = Engine::OffscreenContext::Create(WIDTH, HEIGHT, contextError);
    }

    static void TearDownTestSuite() { context.reset(); }

    // The skip leaves this function alone. A derived SetUp that calls it must check IsSkipped
    // before it touches the context or the renderer.
    void SetUp() override {
        if (!context)
            GTEST_SKIP() << "offscreen drawing is not available here: " << contextError;
        // The context is shared, and an earlier test may have left it at another size.
        context->Resize(WIDTH, HEIGHT);
        renderer = &scene.System<Engine::SceneRenderer>();
        renderer->SetContext(context.get());
    }

    // The scene ends with its test while the context lives on for the next, so the two are parted
    // here. The renderer is null after a skip.
    void TearDown() override {
        if (renderer)
            renderer->SetContext(nullptr);
    }

    /// A camera at `position` looking at `target`.
    Engine::Camera& AddCamera(Engine::Vec3 position, Engine::Vec3 target, float fov = 60) {
        Engine::SceneObject* o = scene.CreateObject("Camera");
        o->SetPosition(position);
        // The target must differ from the position, or there is no direction to look in.
        o->SetRotation(Engine::Quat::LookRotation(target - position));
        auto* camera = o->AddComponent<Engine::Camera>();
        camera->fieldOfView = fov;
        // A plain black background makes every pixel that no shape covers easy to recognise.
        camera->clear = Engine::Camera::Clear::Color;
        camera->background = Engine::Color::Black();
        return *camera;
    }

    // Unlit by default, so a pixel shows the material's colour without a light in the scene.
    static std::shared_ptr<Engine::Material>
    MakeMaterial(Engine::Color color, Engine::Material::Shader shader = Engine::Material::Shader::Unlit) {
        auto m = std::make_shared<Engine::Material>();
        m->color = color;
        m->shader = shader;
        return m;
    }

    Engine::MeshRenderer& AddShape(Engine::MeshShape shape, Engine::Vec3 position, Engine::Vec3 scale,
                                   std::shared_ptr<Engine::Material> material) {
        Engine::SceneObject* o = scene.CreateObject("Shape");
        o->SetPosition(position);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<Engine::MeshRenderer>();
        r->shape = shape;
        r->materials = {std::move(material)};
        return *r;
    }

    /// Draws one frame and reads it back.
    void Draw() {
        // The frame has to come first: ReadPixels copies what it left, and Pixel keeps answering
        // from that copy until the next Draw.
        Frames(1);
        pixels = context->ReadPixels();
    }
    Rgba Pixel(int x, int y) const {
        // Rows run from the top, four bytes per pixel: the centre (36, 78) starts at byte (78 * 72
        // + 36) * 4 = 22608. This holds for a surface WIDTH pixels wide, so a test that resizes it
        // needs its own reader.
        const size_t i = (static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Static, as the suite set-up fills it before any fixture object exists.
    static inline std::unique_ptr<Engine::OffscreenContext> context;
    static inline std::string contextError;
    Engine::SceneRenderer* renderer = nullptr;
    std::vector<uint8_t> pixels;
};

/// Serves assets from memory, keyed by kind and path.
class MemoryAssets final : public Engine::AssetSource {
public:
    // An unknown kind or path gives null, which lets tests try out missing assets.
    std::shared_ptr<Engine::Asset> LoadAsset(std::string_view kind, std::string_view path) override {
        const auto it = assets.find(std::string(kind) + ":" + std::string(path));
        return it == assets.end() ? nullptr : it->second;
    }
    // The asset is told its path, as if it had been loaded from there. Adding the same kind and
    // path again replaces the earlier asset.
    void Add(const std::string& kind, const std::string& path, std::shared_ptr<Engine::Asset> asset) {
        asset->SetPath(path);
        assets[kind + ":" + path] = std::move(asset);
    }
    std::map<std::string, std::shared_ptr<Engine::Asset>> assets;
};

/// Channel values within `tolerance` of the expected colour (0..1 channels).
inline ::testing::AssertionResult Near(Rgba got, Engine::Color want, int tolerance = 3) {
    // Rounds to the nearest byte: 0.5 becomes 128, so the default tolerance accepts 125 to 131.
    // Alpha is not compared.
    const int w[3] = {static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                      static_cast<int>(want.b * 255 + 0.5f)};
    const int g[3] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(g[i] - w[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                                 << "), expected (" << w[0] << ", " << w[1] << ", " << w[2] << ")";
    return ::testing::AssertionSuccess();
}

} // namespace RenderTest
