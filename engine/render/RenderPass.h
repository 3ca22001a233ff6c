#pragma once

#include "engine/render/Mat4.h"

namespace Engine {

class Camera;
class GpuResources;

/// What a draw pass needs to know about the frame being drawn.
struct RenderView {
    const Camera* camera = nullptr; ///< nullptr in the overlay of a scene without a camera
    Mat4 view, projection, viewProjection;
    Vec3 cameraPosition;
    int width = 0, height = 0;   ///< pixels
    GpuResources* gpu = nullptr; ///< textures, buffers and the context's shader dialect
};

/// A later stage of the frame that the scene renderer calls while it draws (the UI: canvases placed in the world
/// inside the 3D view, screen canvases over it). Passes draw with the context current and count their draw calls
/// through SceneRenderer::CountDrawCalls.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    /// Once per frame before any camera is drawn, with the context current; `view` gives the surface size and the
    /// GPU resources only (no camera).
    virtual void BeginFrame(const RenderView& view) { (void)view; }
    /// After the scene's meshes, sky and particles of each camera, with that camera's depth buffer.
    virtual void DrawInWorld(const RenderView& view) { (void)view; }
    /// Once per frame after every camera, over the whole screen (depth test off).
    virtual void DrawOverlay(const RenderView& view) { (void)view; }
    /// The render context is about to be let go (replaced, removed, or the renderer destroyed) and is current for
    /// the last time: free what the pass made on it. The next BeginFrame may come with another context.
    virtual void ReleaseGpu() {}
};

} // namespace Engine
