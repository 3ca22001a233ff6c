#pragma once

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Camera;
class GpuResources;
class Light;
class ParticleSystem;
class RenderContext;
class UiRenderer;

/// Scene-wide lighting, fog and sky.
struct EnvironmentSettings {
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    /// Linear fog by distance from the camera, from `fogStart` (clear) to `fogEnd` (all fog) in world units.
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    /// Drawn behind everything by cameras that clear with the sky; none: the camera's background colour.
    AssetRef<Material> sky;
};

/// Counts of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int items = 0;     ///< mesh parts drawn
    int culled = 0;    ///< mesh parts outside the view
    int particles = 0; ///< particles drawn
};

/// Draws the scene in the Draw phase of each frame: the meshes of the enabled renderers from each enabled camera
/// (opaque ones batched by material and mesh into instanced draws, skinned ones in a draw each, after the renderers
/// have prepared the frame once), the sky, transparent meshes back to front,
/// the particle systems, then the draw passes; the UI pass (Ui) joins them by itself once the scene has a UiSystem.
/// Also moves the particle systems on in the Animate phase.
/// Without a render context (headless without screenshots) it simulates particles and draws nothing.
class SceneRenderer : public SceneSystem {
public:
    explicit SceneRenderer(Scene& scene);
    ~SceneRenderer() override;

    /// After the other systems, so that everything has moved before it is drawn.
    int SystemOrder() const override { return 1000; }
    void Animate() override;
    void Draw() override;

    /// Where to draw; not owned. The context must stay open until it is replaced, SetContext(nullptr) is called
    /// or the scene is destroyed; replacing it frees the GPU copies made on the old one.
    void SetContext(RenderContext* context);
    RenderContext* Context() const { return _context; }

    EnvironmentSettings& Settings() { return _settings; }
    const EnvironmentSettings& Settings() const { return _settings; }
    const RenderStats& Stats() const { return _stats; }
    /// For passes: adds draw calls (and triangles) to this frame's counts.
    void CountDrawCalls(int calls, int triangles = 0);

    /// The screen size in pixels: the context's, or the size set for headless runs (576 × 1248 unless told).
    int ScreenWidth() const;
    int ScreenHeight() const;
    void SetHeadlessScreenSize(int width, int height);

    /// The enabled camera with the lowest depth (the first registered among equals), or nullptr.
    Camera* MainCamera() const;
    /// The first enabled light, or nullptr.
    Light* MainLight() const;

    /// Passes are called in the order added; not owned (remove a pass before destroying it).
    void AddPass(RenderPass& pass);
    void RemovePass(RenderPass& pass);
    /// The pass that draws the scene's UI (see UiRenderer), made and added here on first use; each frame drawn
    /// while the scene has a UiSystem uses it, so the UI is drawn without being asked for.
    UiRenderer& Ui();

    // Called by the components as they are enabled and disabled.
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(ParticleSystem& particles);
    void Unregister(ParticleSystem& particles);

private:
    struct Frame;
    void DrawCamera(Camera& camera, int width, int height);
    void DrawMeshes(Frame& frame, const std::vector<uint32_t>& order, bool transparent);
    void DrawSky(Frame& frame);
    void DrawParticles(Frame& frame);
    void ReleaseGpu();

    Scene& _scene;
    RenderContext* _context = nullptr;
    std::unique_ptr<GpuResources> _gpu;
    EnvironmentSettings _settings;
    RenderStats _stats;
    int64_t _frame = 0;
    int _headlessWidth = 576, _headlessHeight = 1248;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::vector<ParticleSystem*> _particleSystems;
    std::vector<RenderPass*> _passes;
    std::unique_ptr<UiRenderer> _ui;
    bool _reportedGlError = false;
    // Kept between frames so that drawing allocates nothing once warmed up.
    std::vector<RenderItem> _items;
    std::vector<float> _instanceData;
    std::vector<float> _particleVertices;
};

} // namespace Engine
