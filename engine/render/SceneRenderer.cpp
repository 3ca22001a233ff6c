/*
 * Draws a scene with OpenGL, one camera after another in order of depth. Components register
 * themselves in plain pointer lists, and Draw prepares the renderers once, then has DrawCamera
 * collect, cull, sort and draw their items for each camera. Render passes are called before the
 * cameras, inside each camera's view and finally over the whole screen. GPU resources are created
 * on the first Draw with a context and released when that context is changed or the renderer is
 * destroyed. Animate moves the particles separately, so a scene without a context still simulates.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiSystem.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine {
namespace {

// A browser writes WebGL's errors to its console itself, and asking for them makes the page wait until the
// browser's GPU process has drawn the whole frame.
#ifdef __EMSCRIPTEN__
constexpr bool ASK_FOR_GL_ERRORS = false;
#else
constexpr bool ASK_FOR_GL_ERRORS = true;
#endif

// The lists hold plain pointers without ownership, so an object must be removed before it dies.
// Adding twice has no effect, which keeps items from being drawn twice.
template <class T> void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end())
        list.push_back(&item);
}

template <class T> void RemoveFrom(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}

// One shared instance gives all parts without a material the same address, so they can be batched
// together by pointer.
const Material& DefaultMaterial() {
    static const Material material;
    return material;
}

// A point p lies on the inner side when Dot(n, p) + d is at least 0.
struct Plane {
    Vec3 n;
    float d;
};

// The six planes of the view volume, normals pointing inwards, from the rows of the view-projection matrix.
void FrustumPlanes(const Mat4& vp, Plane out[6]) {
    // A clip-space point is inside when x, y and z each lie between -w and w. Each limit is the w
    // row plus or minus one other row: x >= -w, for example, becomes r3 + r0.
    auto row = [&](int r) { return Vec4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 raw[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
    for (int i = 0; i < 6; ++i) {
        const Vec3 n{raw[i].x, raw[i].y, raw[i].z};
        // Dividing by the normal's length turns the plane value into a world distance that can be
        // compared with a sphere's radius; the floor avoids dividing by zero for a degenerate
        // matrix.
        const float l = std::max(n.Length(), 1e-12f);
        out[i] = {n / l, raw[i].w / l};
    }
}

void SetBlend(Material::Blend blend) {
    switch (blend) {
    case Material::Blend::Opaque:
        glDisable(GL_BLEND);
        break;
    case Material::Blend::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's coverage builds up correctly: a source
        // alpha of 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors
        // would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Material::Blend::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

} // namespace

/// One camera's view of the frame, with the items that survived culling.
struct SceneRenderer::Frame {
    Camera* camera = nullptr;
    RenderView view;
    struct Visible {
        // Index into _items, which must therefore stay unchanged until this camera's meshes are
        // drawn.
        uint32_t item;
        float distance;
        const GpuResources::GpuMesh* gpu;
        const Material* material;
        const SkinPose* skin;
    };
    std::vector<Visible> visible;
    std::vector<uint32_t> opaque, transparent; ///< indices into `visible`, in draw order
    Vec3 lightDir{0, 1, 0};
    // Black unless DrawCamera finds an active light, so a scene without one gets no directional
    // light.
    Vec3 lightColor{0, 0, 0};
};

SceneRenderer::SceneRenderer(Scene& scene) : _scene(scene) {}

SceneRenderer::~SceneRenderer() {
    ReleaseGpu();
}

// Passes free their objects first, while the shared resources still exist and the context is
// current. The context must still be alive here if resources were made on it.
void SceneRenderer::ReleaseGpu() {
    if (_gpu && _context) {
        _context->MakeCurrent();
        for (RenderPass* pass : _passes)
            pass->ReleaseGpu();
        _gpu.reset();
    }
    _gpu.reset();
}

// Call this before destroying the old context, since releasing its resources makes it current
// again. Passing the same pointer changes nothing.
void SceneRenderer::SetContext(RenderContext* context) {
    if (context == _context)
        return;
    ReleaseGpu();
    _context = context;
    _reportedGlError = false;
}

int SceneRenderer::ScreenWidth() const {
    return _context ? _context->Width() : _headlessWidth;
}
int SceneRenderer::ScreenHeight() const {
    return _context ? _context->Height() : _headlessHeight;
}

void SceneRenderer::SetHeadlessScreenSize(int width, int height) {
    // At least 1 in each direction, so the screen size reported without a context is never zero.
    _headlessWidth = std::max(width, 1);
    _headlessHeight = std::max(height, 1);
}

// Draw resets the totals at its start, so calls counted between frames are lost.
void SceneRenderer::CountDrawCalls(int calls, int triangles) {
    _stats.drawCalls += calls;
    _stats.triangles += triangles;
}

Camera* SceneRenderer::MainCamera() const {
    Camera* best = nullptr;
    // The strict comparison leaves a tie with the camera registered first, which agrees with the
    // stable sort in Draw.
    for (Camera* c : _cameras)
        if (c->IsActiveAndEnabled() && (!best || c->depth < best->depth))
            best = c;
    return best;
}

Light* SceneRenderer::MainLight() const {
    // The earliest registered active light wins; other lights add nothing to the mesh shading
    // here.
    for (Light* l : _lights)
        if (l->IsActiveAndEnabled())
            return l;
    return nullptr;
}

void SceneRenderer::AddPass(RenderPass& pass) {
    AddOnce(_passes, pass);
}
void SceneRenderer::RemovePass(RenderPass& pass) {
    RemoveFrom(_passes, pass);
}
UiRenderer& SceneRenderer::Ui() {
    // Created on first use and added as a pass, so it is drawn with the others without further
    // setup.
    if (!_ui) {
        _ui = std::make_unique<UiRenderer>(_scene, *this);
        AddPass(*_ui);
    }
    return *_ui;
}
void SceneRenderer::Register(Renderer& renderer) {
    AddOnce(_renderers, renderer);
}
void SceneRenderer::Unregister(Renderer& renderer) {
    RemoveFrom(_renderers, renderer);
}
void SceneRenderer::Register(Camera& camera) {
    AddOnce(_cameras, camera);
}
void SceneRenderer::Unregister(Camera& camera) {
    RemoveFrom(_cameras, camera);
}
void SceneRenderer::Register(Light& light) {
    AddOnce(_lights, light);
}
void SceneRenderer::Unregister(Light& light) {
    RemoveFrom(_lights, light);
}
void SceneRenderer::Register(ParticleSystem& particles) {
    AddOnce(_particleSystems, particles);
}
void SceneRenderer::Unregister(ParticleSystem& particles) {
    RemoveFrom(_particleSystems, particles);
}

void SceneRenderer::Animate() {
    const float dt = _scene.GetTime().DeltaTime();
    // Indexing with the size read anew each time stays valid if the list grows during the loop.
    for (size_t i = 0; i < _particleSystems.size(); ++i)
        _particleSystems[i]->Simulate(dt);
}

void SceneRenderer::Draw() {
    ++_frame;
    _stats = {};
    // Before the context check: world canvases take pointer events in headless runs too.
    if (UiSystem* ui = _scene.FindSystem<UiSystem>())
        Ui().Attach(*ui);
    if (!_context)
        return;
    // Everything below needs a current context, including the creation of the GPU resources, which
    // waits until here for that reason.
    _context->MakeCurrent();
    if (!_gpu)
        _gpu = std::make_unique<GpuResources>(_context->IsGles());
    if (!_gpu->IsReady())
        return;
    _gpu->BeginFrame(_frame);
    const int width = _context->Width(), height = _context->Height();
    glBindFramebuffer(GL_FRAMEBUFFER, _context->Framebuffer());
    glViewport(0, 0, width, height);
    // glClear obeys the write masks, so a mask left off by earlier drawing would keep the buffers
    // from being cleared.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!_passes.empty()) {
        RenderView surface;
        surface.width = width;
        surface.height = height;
        surface.gpu = _gpu.get();
        // The loop runs over a copy of the list, so a pass that adds or removes passes cannot
        // invalidate the iteration.
        for (RenderPass* pass : std::vector<RenderPass*>(_passes))
            pass->BeginFrame(surface);
        // A pass may have bound a framebuffer or viewport of its own, so both are set again before
        // the cameras draw.
        glBindFramebuffer(GL_FRAMEBUFFER, _context->Framebuffer());
        glViewport(0, 0, width, height);
    }

    std::vector<Camera*> cameras;
    for (Camera* c : _cameras)
        if (c->IsActiveAndEnabled())
            cameras.push_back(c);
    // Lower depths draw first and later cameras draw over them; equal depths keep their
    // registration order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Without a camera nothing else clears the target, and the previous frame would show through
    // under the overlay.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Preparation runs once for all cameras and must finish before the first one collects items,
    // which may point at poses made here.
    if (!cameras.empty())
        for (Renderer* r : _renderers)
            if (r->IsActiveAndEnabled())
                r->PrepareDraw();
    for (Camera* camera : cameras)
        DrawCamera(*camera, width, height);

    if (!_passes.empty()) {
        RenderView overlay;
        overlay.width = width;
        overlay.height = height;
        overlay.gpu = _gpu.get();
        if (!cameras.empty()) {
            // The front of the sorted list is the camera MainCamera would pick, the one with the
            // lowest depth.
            Camera& main = *cameras.front();
            overlay.camera = &main;
            overlay.view = main.ViewMatrix();
            overlay.projection = main.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
            overlay.viewProjection = overlay.projection * overlay.view;
            overlay.cameraPosition = main.Owner()->Position();
        }
        glDisable(GL_DEPTH_TEST);
        for (RenderPass* pass : std::vector<RenderPass*>(_passes))
            pass->DrawOverlay(overlay);
    }
    glBindVertexArray(0);

    if constexpr (ASK_FOR_GL_ERRORS) {
        // One error is logged per context, until SetContext clears the flag, so a fault that
        // repeats each frame does not flood the log. The loop below empties any further error
        // flags so that they are not blamed on the next frame.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR && !_reportedGlError) {
            _reportedGlError = true;
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", error);
            Log::Error(std::string("renderer: OpenGL error ") + code + " while drawing a frame");
        }
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

// Expects the target framebuffer and viewport to be bound already. The order matters: opaque parts
// fill the depth buffer, the sky covers what is left, and blended parts and particles go over
// both.
void SceneRenderer::DrawCamera(Camera& camera, int width, int height) {
    Frame frame;
    frame.camera = &camera;
    RenderView& view = frame.view;
    view.camera = &camera;
    view.width = width;
    view.height = height;
    view.gpu = _gpu.get();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = camera.Owner()->Position();
    if (const Light* light = MainLight()) {
        // Forward is the way the light travels; the shader receives the opposite, the direction
        // towards the light.
        frame.lightDir = -light->Owner()->Forward().Normalized();
        const float k = std::max(light->intensity, 0.0f);
        frame.lightColor = {light->color.r * k, light->color.g * k, light->color.b * k};
    }

    switch (camera.clear) {
    // Sky clears to the background colour as well, so that colour shows when no sky material is
    // set and DrawSky returns early.
    case Camera::Clear::Sky:
    case Camera::Clear::Color:
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::Clear::Depth:
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::Clear::Nothing:
        break;
    }

    // The list is shared between cameras to reuse its memory, so it is emptied and collected again
    // for each one.
    _items.clear();
    for (const Renderer* r : _renderers)
        if (r->IsActiveAndEnabled())
            r->CollectItems(_items);

    Plane planes[6];
    FrustumPlanes(view.viewProjection, planes);
    frame.visible.reserve(_items.size());
    for (uint32_t i = 0; i < _items.size(); ++i) {
        const RenderItem& item = _items[i];
        // Items without a mesh, or whose submesh does not exist, are dropped here because later
        // code indexes the submeshes unchecked.
        if (!item.mesh || item.submesh < 0 || static_cast<size_t>(item.submesh) >= item.mesh->submeshes.size())
            continue;
        const Vec3 centre = item.world.TransformPoint(item.skin ? item.skin->boundsCentre : item.mesh->BoundsCentre());
        // The largest scale keeps the sphere around the mesh under uneven scaling: radius 2 with
        // scales 1, 3 and 1 becomes 6.
        const float radius = (item.skin ? item.skin->boundsRadius : item.mesh->BoundsRadius()) * item.world.MaxScale();
        bool inside = true;
        // A sphere is dropped when it lies wholly behind one plane. With radius 2, a centre 1.5
        // behind the plane stays and one 2.5 behind goes. Near the corners of the volume some
        // unseen spheres pass, which costs time but not correctness.
        for (const Plane& p : planes)
            if (Dot(p.n, centre) + p.d < -radius) {
                inside = false;
                break;
            }
        if (!inside) {
            ++_stats.culled;
            continue;
        }
        const GpuResources::GpuMesh* gpu = nullptr;
        if (!item.skin)
            gpu = _gpu->MeshFor(*item.mesh);
        else if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(item.mesh))
            gpu = _gpu->SkinnedMeshFor(*skinned);
        // A part without a GPU mesh is skipped; that includes an item with a pose whose mesh is
        // not a SkinnedMesh.
        if (!gpu)
            continue;
        const Material* material = item.material ? item.material : &DefaultMaterial();
        frame.visible.push_back({i, Distance(centre, view.cameraPosition), gpu, material, item.skin});
    }
    for (uint32_t v = 0; v < frame.visible.size(); ++v)
        (frame.visible[v].material->IsTransparent() ? frame.transparent : frame.opaque).push_back(v);
    // Opaque parts grouped so that equal material and mesh runs become one instanced draw; near groups first
    // would save fill, but grouping saves more on the CPU, which is what a software renderer spends. Skinned
    // parts, each a draw of its own, come after the static ones so that the shader changes once.
    std::sort(frame.opaque.begin(), frame.opaque.end(), [&](uint32_t a, uint32_t b) {
        const auto& va = frame.visible[a];
        const auto& vb = frame.visible[b];
        // When one part is skinned and the other is not, a sorts first exactly if b is the skinned
        // one.
        if ((va.skin != nullptr) != (vb.skin != nullptr))
            return vb.skin != nullptr;
        // Pointer order has no meaning beyond bringing equal materials together, and it can differ
        // between runs.
        if (va.material != vb.material)
            return va.material < vb.material;
        if (va.gpu != vb.gpu)
            return va.gpu < vb.gpu;
        return _items[va.item].submesh < _items[vb.item].submesh;
    });
    // Blending needs the farthest part first. The distance is taken to the bounding sphere's
    // centre, so large parts that overlap can still blend in the wrong order.
    std::sort(frame.transparent.begin(), frame.transparent.end(),
              [&](uint32_t a, uint32_t b) { return frame.visible[a].distance > frame.visible[b].distance; });

    // All instance data of the camera in one upload: opaque runs first, then transparent ones.
    _instanceData.clear();
    _instanceData.reserve((frame.opaque.size() + frame.transparent.size()) * GpuResources::INSTANCE_FLOATS);
    // DrawMeshes finds an instance by its place in this order, opaque then transparent, so the two
    // must change together.
    for (const auto* list : {&frame.opaque, &frame.transparent})
        for (uint32_t v : *list) {
            const Mat4& world = _items[frame.visible[v].item].world;
            // Each instance is 16 floats of world matrix followed by 9 of normal matrix, and the
            // reservation and buffer layout rely on that size.
            _instanceData.insert(_instanceData.end(), world.m, world.m + 16);
            float normal[9];
            world.NormalMatrix(normal);
            _instanceData.insert(_instanceData.end(), normal, normal + 9);
        }
    glBindBuffer(GL_ARRAY_BUFFER, _gpu->InstanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)),
                 _instanceData.empty() ? nullptr : _instanceData.data(), GL_STREAM_DRAW);

    // Enabled again for each camera, because the overlay stage of the previous frame left the
    // depth test off.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets the sky, which sits on the far plane, pass against the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    DrawMeshes(frame, frame.opaque, false);
    if (camera.clear == Camera::Clear::Sky)
        DrawSky(frame);
    DrawMeshes(frame, frame.transparent, true);
    DrawParticles(frame);
    // Gives the passes a known state: depth writes on and blending off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    for (RenderPass* pass : std::vector<RenderPass*>(_passes))
        pass->DrawInWorld(view);
}

// Walks the sorted order in runs and draws each run as one instanced call. Needs the instance
// buffer that DrawCamera has just filled, with `order` being the same list that was uploaded.
void SceneRenderer::DrawMeshes(Frame& frame, const std::vector<uint32_t>& order, bool transparent) {
    if (order.empty())
        return;
    // Uniforms belong to a program, so each of the two keeps its own frame settings and material; blending,
    // culling and the texture are the context's and follow the last material drawn by either.
    struct Program {
        ShaderProgram* program;
        bool frameSet = false;
        const Material* material = nullptr;
    };
    Program programs[2] = {{&_gpu->mesh}, {&_gpu->skinnedMesh}};
    Program* current = nullptr;
    // The material whose blending, culling and texture are set on the context, whichever program
    // drew it.
    const Material* stateOf = nullptr;
    auto setFrame = [&](ShaderProgram& program) {
        glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, frame.view.viewProjection.m);
        glUniform3f(program.Uniform("uCameraPos"), frame.view.cameraPosition.x, frame.view.cameraPosition.y,
                    frame.view.cameraPosition.z);
        glUniform3f(program.Uniform("uLightDir"), frame.lightDir.x, frame.lightDir.y, frame.lightDir.z);
        glUniform3f(program.Uniform("uLightColor"), frame.lightColor.x, frame.lightColor.y, frame.lightColor.z);
        glUniform3f(program.Uniform("uAmbient"), _settings.ambient.r, _settings.ambient.g, _settings.ambient.b);
        glUniform3f(program.Uniform("uFog"), _settings.fogStart, _settings.fogEnd, _settings.fog ? 1.0f : 0.0f);
        glUniform1i(program.Uniform("uTexture"), 0);
    };
    glActiveTexture(GL_TEXTURE0);
    // Transparent parts are tested against depth but do not write it, so they cannot hide one
    // another.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);

    // Transparent instances follow the opaque ones in the buffer: with 5 opaque parts, the
    // transparent run starting at 2 begins at instance 7.
    const size_t firstInstance = transparent ? frame.opaque.size() : 0;
    for (size_t start = 0; start < order.size();) {
        const auto& first = frame.visible[order[start]];
        const int submesh = _items[first.item].submesh;
        size_t end = start + 1;
        // Each skinned part has a pose of its own and is drawn alone.
        while (!first.skin && end < order.size()) {
            const auto& next = frame.visible[order[end]];
            // A run needs the same material, GPU mesh and submesh. The opaque sort makes such
            // parts neighbours; transparent ones join only when they happen to be adjacent by
            // distance.
            if (next.skin || next.material != first.material || next.gpu != first.gpu ||
                _items[next.item].submesh != submesh)
                break;
            ++end;
        }
        Program& use = programs[first.skin ? 1 : 0];
        ShaderProgram& program = *use.program;
        if (&use != current) {
            current = &use;
            glUseProgram(program.Id());
            // Frame settings are uploaded the first time a program is used in this call and hold
            // when it is used again.
            if (!use.frameSet) {
                use.frameSet = true;
                setFrame(program);
            }
        }
        const Material& m = *first.material;
        // Checked apart from the program's own material below: if a skinned part follows a static
        // one with the same material, the context state is already right but the skinned program
        // still needs its uniforms.
        if (&m != stateOf) {
            stateOf = &m;
            SetBlend(m.blend);
            if (m.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, _gpu->TextureFor(m.texture));
        }
        if (&m != use.material) {
            use.material = &m;
            glUniform4f(program.Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(program.Uniform("uTextureST"), m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                        m.textureOffset.y);
            glUniform1i(program.Uniform("uLit"), m.shader == Material::Shader::Lit ? 1 : 0);
            glUniform1f(program.Uniform("uVertexColors"), m.GetFloat(Material::VERTEX_COLORS, 1));
            // Additive light fades to nothing in fog rather than to the fog's colour.
            const Color fog = m.blend == Material::Blend::Additive ? Color::Clear() : _settings.fogColor;
            glUniform4f(program.Uniform("uFogColor"), fog.r, fog.g, fog.b, fog.a);
        }
        if (first.skin) {
            // Each bone takes three vec4 rows, so 20 bones upload 60 vectors. The clamp keeps the
            // upload within MAX_BONES.
            const size_t bones = std::min(first.skin->boneCount, SkinnedMesh::MAX_BONES);
            glUniform4fv(program.Uniform("uBones"), static_cast<GLsizei>(bones * 3), first.skin->palette);
        }
        const GpuResources::GpuMesh::Range range = first.gpu->submeshes[static_cast<size_t>(submesh)];
        glBindVertexArray(first.gpu->vao);
        _gpu->BindInstances(firstInstance + start);
        const auto count = static_cast<GLsizei>(end - start);
        // The index offset is in bytes, so a submesh starting at index 300 begins at byte 1200.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t)),
                                count);
        ++_stats.drawCalls;
        // A range of 36 indices drawn for 10 instances counts as 12 * 10 = 120 triangles.
        _stats.triangles += static_cast<int>(range.count / 3) * count;
        _stats.items += count;
        start = end;
    }
    glBindVertexArray(0);
}

// Runs between the opaque and transparent meshes, so the depth test skips sky pixels behind solid
// parts. The inverse matrix lets the shader turn screen positions back into view directions.
void SceneRenderer::DrawSky(Frame& frame) {
    const Material* sky = _settings.sky.get();
    if (!sky)
        return;
    ShaderProgram& program = _gpu->sky;
    glUseProgram(program.Id());
    const Mat4 inverse = frame.view.viewProjection.Inverse();
    glUniformMatrix4fv(program.Uniform("uInvViewProj"), 1, GL_FALSE, inverse.m);
    glUniform3f(program.Uniform("uCameraPos"), frame.view.cameraPosition.x, frame.view.cameraPosition.y,
                frame.view.cameraPosition.z);
    const Color tint = sky->GetColor("_TintColor");
    const float exposure = sky->GetFloat("_Exposure", 1.0f);
    const Color c{sky->color.r * tint.r * exposure, sky->color.g * tint.g * exposure, sky->color.b * tint.b * exposure,
                  1};
    glUniform4f(program.Uniform("uColor"), c.r, c.g, c.b, c.a);
    glUniform1f(program.Uniform("uRotation"), sky->GetFloat("_Rotation") * DEG2RAD);
    glUniform1i(program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gpu->TextureFor(sky->texture));
    // Behind every opaque pixel: the sky sits on the far plane and never writes depth.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The triangle has no vertex data, but core OpenGL still needs a vertex array bound to draw.
    glBindVertexArray(_gpu->emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++_stats.drawCalls;
    ++_stats.triangles;
}

// Builds camera-facing quads on the CPU and draws each system with one call, after the meshes so
// that the depth test hides particles behind solid parts.
void SceneRenderer::DrawParticles(Frame& frame) {
    struct Entry {
        const ParticleSystem* system;
        float distance;
    };
    std::vector<Entry> entries;
    for (const ParticleSystem* ps : _particleSystems)
        if (ps->IsActiveAndEnabled() && ps->ParticleCount() > 0)
            entries.push_back({ps, Distance(ps->Owner()->Position(), frame.view.cameraPosition)});
    if (entries.empty())
        return;
    // Systems are sorted far to near by their object's position; inside a system particles keep
    // their emission order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.distance > b.distance; });

    const Quat camRotation = frame.camera->Owner()->Rotation();
    // All quads share the camera's right and up axes, so they face its plane and roll with it.
    const Vec3 right = camRotation * Vec3::Right();
    const Vec3 up = camRotation * Vec3::Up();
    ShaderProgram& program = _gpu->particle;
    glUseProgram(program.Id());
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, frame.view.viewProjection.m);
    glUniform3f(program.Uniform("uCameraPos"), frame.view.cameraPosition.x, frame.view.cameraPosition.y,
                frame.view.cameraPosition.z);
    glUniform3f(program.Uniform("uFog"), _settings.fogStart, _settings.fogEnd, _settings.fog ? 1.0f : 0.0f);
    glUniform1i(program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    for (const Entry& e : entries) {
        const ParticleSystem& ps = *e.system;
        const Mat4 world = ps.worldSpace ? Mat4::Identity() : WorldMatrix(*ps.Owner());
        // Corners are offset after the centre is in world space, so the object's scale moves local
        // particles apart without enlarging them.
        const float half = ps.size * 0.5f;
        const Vec3 r = right * half, u = up * half;
        _particleVertices.clear();
        // Four corners of nine floats each: position, texture coordinate and colour.
        _particleVertices.reserve(ps.ParticleCount() * 36);
        for (const ParticleSystem::Particle& p : ps.Particles()) {
            const Vec3 c = ps.worldSpace ? p.position : world.TransformPoint(p.position);
            const Color col = ps.ColorOf(p);
            const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            // The first two corners are the lower ones and take v = 1, so the texture's v = 0 edge
            // is at the top.
            const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k)
                _particleVertices.insert(_particleVertices.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x,
                                                                   uvs[k].y, col.r, col.g, col.b, col.a});
        }
        const Material* m = ps.material.get();
        // Opaque is treated as alpha blending, since solid quads would show their square outline.
        const Material::Blend blend =
            m ? (m->blend == Material::Blend::Opaque ? Material::Blend::Alpha : m->blend) : Material::Blend::Alpha;
        SetBlend(blend);
        const Color tint = m ? m->color : Color::White();
        glUniform4f(program.Uniform("uColor"), tint.r, tint.g, tint.b, tint.a);
        const Color fog = blend == Material::Blend::Additive ? Color::Clear() : _settings.fogColor;
        glUniform4f(program.Uniform("uFogColor"), fog.r, fog.g, fog.b, fog.a);
        glBindTexture(GL_TEXTURE_2D, m && m->texture ? _gpu->TextureFor(m->texture) : _gpu->SpotTexture());
        // The quad indices must cover this many particles before the draw: 100 particles use 400
        // vertices, 600 indices and 200 triangles.
        _gpu->EnsureParticleQuads(ps.ParticleCount());
        glBindVertexArray(_gpu->particleVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _gpu->particleVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)),
                     _particleVertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ps.ParticleCount() * 6), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(ps.ParticleCount() * 2);
        _stats.particles += static_cast<int>(ps.ParticleCount());
    }
    glBindVertexArray(0);
    // Depth writes go back on, because a later clear of the depth buffer would have no effect
    // without them.
    glDepthMask(GL_TRUE);
}

} // namespace Engine
