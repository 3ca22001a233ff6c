/*
 * Turns the UI system's draw list into one shared vertex array and two lists of batches, then
 * draws the batches in the camera views and over the screen. BeginFrame has to run before
 * DrawInWorld and DrawOverlay: it refills and uploads the vertices, while those two only pick a
 * matrix and hand their list to Draw. World and screen batches index the same array, so its order
 * is the drawing order within each list. The Add functions call Extend just before their Push
 * calls, because Extend takes the array's current end as the start of the new run.
 */
#include "engine/render/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/input/GestureService.h"
#include "engine/platform/TextAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GpuResources.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCast.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

// Carried by each vertex rather than set as a uniform, so that sprites, glyphs and plain shapes
// can sit in one draw call.
constexpr float MODE_TEXTURE = 0, MODE_DISTANCE = 1, MODE_PLAIN = 2;

// Touch markers: a disc of this share of the screen's height (at least the minimum, in pixels), in this colour.
constexpr float TOUCH_RADIUS_SHARE = 0.02f;
// Takes over below a screen height of 400: at 300 the share gives 6, which is raised to 8, while
// at 1080 it gives 21.6.
constexpr float TOUCH_RADIUS_MIN = 8;
constexpr int TOUCH_SEGMENTS = 24;
constexpr Color TOUCH_COLOR{1, 1, 1, 0.5f};

// With a buffer bound, glVertexAttribPointer reads its pointer argument as a byte offset into that
// buffer.
const void* ByteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

/// Screen pixels (origin top left, y down) of a `size` screen to clip space. Depth is dropped: the z of a screen
/// placement means nothing and must not clip.
Mat4 PixelsToClip(Vec2 size) {
    // On an 800 x 600 screen, pixel (0, 0) goes to (-1, 1), (400, 300) to (0, 0) and (800, 600) to
    // (1, -1). The lower bound of 1 keeps an empty screen from dividing by zero.
    Mat4 m;
    m.m[0] = 2.0f / std::max(size.x, 1.0f);
    m.m[5] = -2.0f / std::max(size.y, 1.0f);
    m.m[10] = 0;
    m.m[12] = -1;
    m.m[13] = 1;
    return m;
}

/// The point `unit` of a rectangle's unit square (y up) in a region of texture coordinates (v down).
Vec2 InRegion(Vec2 uvMin, Vec2 uvMax, Vec2 unit) {
    // The y axis turns over here: with v from 0.25 to 0.5, unit.y 1 gives 0.25, unit.y 0 gives 0.5
    // and unit.y 0.25 gives 0.4375.
    return {uvMin.x + unit.x * (uvMax.x - uvMin.x), uvMin.y + (1 - unit.y) * (uvMax.y - uvMin.y)};
}

} // namespace

UiRenderer::UiRenderer(Scene& scene, SceneRenderer& renderer)
    : _scene(scene), _renderer(renderer), _link(std::make_shared<Link>()) {
    _link->renderer = &renderer;
}

// The GPU objects are gone by now: the scene renderer calls ReleaseGpu while its context is still current.
UiRenderer::~UiRenderer() {
    // The installed projection holds its own reference to the link, so after this it finds no
    // renderer and reports the point as not visible instead of following a dangling pointer.
    _link->renderer = nullptr;
}

void UiRenderer::SetFont(std::shared_ptr<Font> font) {
    _font = std::move(font);
    // A null font clears the flag, so that EnsureFont tries the default path once more; a real
    // font sets it.
    _fontLooked = _font != nullptr;
    _warnedNoFont = false;
    // An empty chain is the signal for EnsureFont to rebuild it from the current font and
    // fallbacks.
    _fonts = FontChain();
}

void UiRenderer::SetFallbacks(std::vector<std::shared_ptr<const Font>> fallbacks) {
    _fallbacks = std::move(fallbacks);
    // Set for an empty list too, so passing one means no fallbacks rather than loading the listed
    // ones.
    _fallbacksLooked = true;
    _fonts = FontChain();
}

void UiRenderer::LoadFallbacks() {
    // Set before anything can fail, so that an absent or malformed list is not loaded again for
    // later texts.
    _fallbacksLooked = true;
    AssetSource* source = Services::Get<AssetSource>();
    const auto list =
        source ? std::dynamic_pointer_cast<TextAsset>(source->LoadAsset(TextAsset::KIND, FALLBACKS_PATH)) : nullptr;
    if (!list)
        return;
    std::vector<FontChain::Fallback> fallbacks;
    std::string error;
    if (!FontChain::ParseFallbacks(list->text, FALLBACKS_PATH, fallbacks, error)) {
        Log::Error("UI: " + error + "; texts are drawn without fallback fonts");
        return;
    }
    // This chain is only a loader: its fonts are copied out to _fallbacks, from which EnsureFont
    // can rebuild _fonts after a font change without loading them again.
    FontChain loaded;
    loaded.AddFallbacks(fallbacks, FALLBACKS_PATH);
    for (size_t i = 0; i < loaded.Size(); ++i)
        _fallbacks.push_back(loaded.SharedAt(i));
}

// On true, _fonts holds the main font first and then the fallbacks in order. A failed load is
// remembered in _fontLooked, so later texts return false without asking the asset source again.
bool UiRenderer::EnsureFont() {
    if (!_font) {
        if (!_fontLooked) {
            _fontLooked = true;
            if (AssetSource* source = Services::Get<AssetSource>())
                _font = std::dynamic_pointer_cast<Font>(source->LoadAsset(Font::KIND, FONT_PATH));
        }
        if (!_font) {
            if (!_warnedNoFont) {
                _warnedNoFont = true;
                Log::Error(std::string("UI: there is no font at '") + FONT_PATH + "'; texts are not drawn");
            }
            return false;
        }
    }
    if (_fonts.Empty()) {
        if (!_fallbacksLooked)
            LoadFallbacks();
        _fonts = FontChain(_font);
        for (const auto& fallback : _fallbacks)
            _fonts.Add(fallback);
    }
    return true;
}

void UiRenderer::Attach(UiSystem& ui) {
    if (_attached == &ui)
        return;
    _attached = &ui;
    _link->ui = &ui;
    // Captures the link and not this pass, since the UI system may call the projection after the
    // pass is destroyed.
    ui.SetWorldToScreen([link = _link](Vec3 world, Vec2& screen) {
        const SceneRenderer* renderer = link->renderer;
        const Camera* camera = renderer ? renderer->MainCamera() : nullptr;
        if (!camera || !link->ui)
            return false;
        const Vec2 size = link->ui->ScreenSize();
        const Vec3 p = camera->WorldToScreenPoint(world, static_cast<int>(std::lround(size.x)),
                                                  static_cast<int>(std::lround(size.y)));
        // Written as a negated comparison so that a NaN depth is rejected as well.
        if (!(p.z >= camera->nearClip))
            return false;
        screen = {p.x, p.y};
        return true;
    });
}

bool UiRenderer::EnsureGpu(const RenderView& view) {
    if (_program)
        return true;
    // The two cases differ: a failed shader build is not tried again until ReleaseGpu, while a
    // frame without a GPU leaves no mark and a later one can still succeed.
    if (_gpuFailed || !view.gpu)
        return false;
    auto program = std::make_unique<ShaderProgram>();
    std::string error;
    if (!program->Build("ui", ShaderSources::UI_VERTEX, ShaderSources::UI_FRAGMENT, view.gpu->IsGles(), error)) {
        _gpuFailed = true;
        Log::Error("renderer: " + error + "; the UI is not drawn");
        return false;
    }
    // _program doubles as the mark that all GPU objects exist, so it is set only after a
    // successful build.
    _program = std::move(program);
    _atlas = std::make_unique<UiAtlas>();
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    constexpr GLsizei stride = sizeof(Vertex);
    // Locations 0 to 3 are position, texture coordinates, colour and mode, and must agree with the
    // vertex shader's inputs. The vertex array records them together with the buffer, so Draw only
    // has to bind the vertex array.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(Vertex, mode)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::ReleaseGpu() {
    if (_vertexArray)
        glDeleteVertexArrays(1, &_vertexArray);
    if (_vertexBuffer)
        glDeleteBuffers(1, &_vertexBuffer);
    // Zeroed so that a second call deletes nothing; the reset of _program below makes EnsureGpu
    // create everything afresh.
    _vertexArray = _vertexBuffer = 0;
    _atlas.reset();
    _program.reset();
    _gpuFailed = false;
    // Without batches the draw functions return early, so none of them uses the deleted buffer
    // before the next BeginFrame.
    _vertices.clear();
    _worldBatches.clear();
    _screenBatches.clear();
}

void UiRenderer::BeginFrame(const RenderView& view) {
    _stats = {};
    _vertices.clear();
    _worldBatches.clear();
    _screenBatches.clear();
    UiSystem* ui = _scene.FindSystem<UiSystem>();
    // The lists were cleared above, so leaving here makes this frame's draw calls do nothing.
    if (!ui || !EnsureGpu(view))
        return;
    Attach(*ui);
    _uiScreen = ui->ScreenSize();
    // The cache keeps a running total; the difference taken after the build is this frame's count,
    // repeated builds included.
    const uint64_t layoutsBefore = _texts.Layouts();
    ui->CollectDrawList(_items);

    _atlas->BeginFrame();
    // A full atlas is grown or emptied and the frame built again, so that every place it hands out holds.
    while (true) {
        // Each pass starts from empty lists, because vertices built before MakeRoom hold texture
        // coordinates that no longer apply. The loop ends when everything fits or when MakeRoom
        // gains nothing; in the second case the overflow stays set for the check below.
        BuildVertices(*view.gpu);
        if (!_atlas->Overflowed() || !_atlas->MakeRoom())
            break;
    }
    if (_atlas->Overflowed() && !_warnedFull) {
        _warnedFull = true;
        Log::Warning("UI: more images and letters are on the screen than the UI atlas holds; the images left over "
                     "draw from their own textures, the letters left over are not drawn");
    }
    _atlas->EndFrame();
    _stats.textLayouts = static_cast<int>(_texts.Layouts() - layoutsBefore);
    // Added after the loop, since a rebuild would clear them, and last, so that they lie over the
    // screen canvases.
    AddTouchMarkers();
    _texts.Sweep();

    if (_vertices.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
}

void UiRenderer::BuildVertices(GpuResources& gpu) {
    _vertices.clear();
    _worldBatches.clear();
    _screenBatches.clear();
    // Reset here as well as in BeginFrame, or a rebuilt frame would count its items twice.
    _stats.items = 0;
    for (const UiDrawItem& item : _items) {
        if (!(item.color.a > 0))
            continue;
        std::vector<Batch>& batches = item.placement.world ? _worldBatches : _screenBatches;
        const size_t before = _vertices.size();
        if (const auto* image = ComponentAs<Image>(item.graphic))
            AddImage(*image, item, batches, gpu);
        else if (const auto* raw = ComponentAs<RawImage>(item.graphic))
            AddRawImage(*raw, item, batches, gpu);
        else if (const auto* text = ComponentAs<Text>(item.graphic))
            AddText(*text, item, batches);
        // An item that adds no vertices, such as a text of spaces only, is not counted.
        if (_vertices.size() > before)
            ++_stats.items;
    }
}

// The caller must push exactly `count` vertices next. For example, a plain image of 6 vertices
// opens a batch with texture 0; an atlas image of 6 right after it joins, giving 12 vertices with
// the atlas texture.
void UiRenderer::Extend(std::vector<Batch>& batches, uint32_t texture, int count) {
    const int first = static_cast<int>(_vertices.size());
    if (!batches.empty()) {
        Batch& last = batches.back();
        // World and screen items share one vertex array, so an item of the other list in between
        // breaks the run, and a joined batch would draw that item's vertices too.
        const bool adjacent = last.first + last.count == first;
        if (adjacent && (texture == 0 || last.texture == 0 || last.texture == texture)) {
            // A batch of plain colours has no texture of its own yet and takes the first real one
            // that joins it.
            if (last.texture == 0)
                last.texture = texture;
            last.count += count;
            return;
        }
    }
    batches.push_back({texture, first, count});
}

void UiRenderer::Push(Vec3 position, Vec2 uv, Color color, float mode) {
    _vertices.push_back({position.x, position.y, position.z, uv.x, uv.y, color.r, color.g, color.b, color.a, mode});
}

void UiRenderer::AddImage(const Image& image, const UiDrawItem& item, std::vector<Batch>& batches, GpuResources& gpu) {
    image.BuildShape(_shape);
    if (_shape.empty())
        return;
    const UiPlacement& p = item.placement;
    const Vec2 size = p.Size();
    const Sprite* sprite = image.sprite.get();
    const UiAtlas::Region* region = nullptr;
    uint32_t texture = 0;
    float mode = MODE_PLAIN;
    if (sprite && sprite->texture) {
        mode = MODE_TEXTURE;
        // A null region, for a sprite too large or left over from a full atlas, falls back to the
        // sprite's own texture, which usually costs a separate draw call.
        region = _atlas->SpriteRegion(*sprite);
        texture = region ? _atlas->TextureName() : gpu.TextureFor(sprite->texture);
    }
    Extend(batches, texture, static_cast<int>(_shape.size()));
    for (const Vec2 unit : _shape) {
        // The shape's points are in the unit square, so they map either into the atlas region or,
        // for the sprite's own texture, through the image's own coordinates.
        const Vec2 uv = region ? InRegion(region->uvMin, region->uvMax, unit) : image.SpriteTexCoord(unit);
        Push(p.toOutput.Point(p.rectMin + ScaleXY(unit, size)), uv, item.color, mode);
    }
}

void UiRenderer::AddRawImage(const RawImage& raw, const UiDrawItem& item, std::vector<Batch>& batches,
                             GpuResources& gpu) {
    const UiPlacement& p = item.placement;
    const uint32_t texture = raw.texture ? gpu.TextureFor(raw.texture) : 0;
    const float mode = raw.texture ? MODE_TEXTURE : MODE_PLAIN;
    const Vec4 r = raw.uvRect;
    // uvRect is an origin and a size: (0.25, 0, 0.5, 1) gives corners (0.25, 0) and (0.75, 1).
    const Vec2 uvMin{r.x, r.y}, uvMax{r.x + r.z, r.y + r.w};
    static constexpr Vec2 QUAD[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    Extend(batches, texture, 6);
    const Vec2 size = p.Size();
    for (const Vec2 unit : QUAD)
        Push(p.toOutput.Point(p.rectMin + ScaleXY(unit, size)), InRegion(uvMin, uvMax, unit), item.color, mode);
}

void UiRenderer::AddText(const Text& text, const UiDrawItem& item, std::vector<Batch>& batches) {
    // The empty text is tested first, so that it does not cause a font to be loaded.
    if (text.text.empty() || !EnsureFont())
        return;
    const UiPlacement& p = item.placement;
    const float size = text.fontSize;
    const TextStyle style{text.fontSize, text.alignment, text.wrap, text.lineSpacing};
    for (const LaidGlyph& g : _texts.Get(&text, _fonts, text.text, style, p.rectMin, p.rectMax)) {
        const auto font = static_cast<size_t>(g.font);
        const UiAtlas::Glyph* glyph = _atlas->GlyphOf(_fonts.SharedAt(font), g.glyph);
        // Null means that the atlas is full: BeginFrame then builds again if room can be made,
        // otherwise the letter is left out.
        if (!glyph || glyph->empty)
            continue;
        // Glyph corners are in units of font size: at size 20 with a font scale of 1, a corner 0.5
        // right of the pen lands 10 units from it.
        const float scale = size * _fonts.Scale(font);
        const Vec2 a = g.pen + glyph->lowerLeft * scale, b = g.pen + glyph->upperRight * scale;
        const Vec2 t0 = glyph->region.uvMin, t1 = glyph->region.uvMax;
        const Vec3 ll = p.toOutput.Point(a), lr = p.toOutput.Point(Vec2{b.x, a.y});
        const Vec3 ur = p.toOutput.Point(b), ul = p.toOutput.Point(Vec2{a.x, b.y});
        // Called for each glyph, not for the whole text, because spaces and glyphs that did not
        // fit add no vertices and the total is not known beforehand.
        Extend(batches, _atlas->TextureName(), 6);
        // The lower corners take t1.y, the larger v, because v runs down while the glyph's y runs
        // up.
        Push(ll, {t0.x, t1.y}, item.color, MODE_DISTANCE);
        Push(lr, {t1.x, t1.y}, item.color, MODE_DISTANCE);
        Push(ur, {t1.x, t0.y}, item.color, MODE_DISTANCE);
        Push(ll, {t0.x, t1.y}, item.color, MODE_DISTANCE);
        Push(ur, {t1.x, t0.y}, item.color, MODE_DISTANCE);
        Push(ul, {t0.x, t0.y}, item.color, MODE_DISTANCE);
    }
}

void UiRenderer::AddTouchMarkers() {
    const GestureService* gestures = _scene.FindSystem<GestureService>();
    if (!gestures || !gestures->ShowTouches() || gestures->Touches().empty())
        return;
    const float radius = std::max(TOUCH_RADIUS_MIN, TOUCH_RADIUS_SHARE * _uiScreen.y);
    for (const GestureService::Touch& touch : gestures->Touches()) {
        // Texture 0 lets the marker's 72 vertices join the last screen batch when they follow it
        // directly.
        Extend(_screenBatches, 0, TOUCH_SEGMENTS * 3);
        const Vec3 centre{touch.position.x, touch.position.y, 0};
        for (int i = 0; i < TOUCH_SEGMENTS; ++i) {
            // The cast comes before the division, which would otherwise be an integer one and give
            // 0 for each step. Steps are 15 degrees, and the last one ends at the full circle,
            // closing the disc.
            const float a0 = static_cast<float>(i) / TOUCH_SEGMENTS * 2 * PI;
            const float a1 = static_cast<float>(i + 1) / TOUCH_SEGMENTS * 2 * PI;
            Push(centre, {}, TOUCH_COLOR, MODE_PLAIN);
            Push(centre + Vec3{std::cos(a0), std::sin(a0), 0} * radius, {}, TOUCH_COLOR, MODE_PLAIN);
            Push(centre + Vec3{std::cos(a1), std::sin(a1), 0} * radius, {}, TOUCH_COLOR, MODE_PLAIN);
        }
    }
}

void UiRenderer::Draw(const std::vector<Batch>& batches, const Mat4& matrix, GpuResources& gpu) {
    if (batches.empty() || !_program)
        return;
    glUseProgram(_program->Id());
    glUniformMatrix4fv(_program->Uniform("uMatrix"), 1, GL_FALSE, matrix.m);
    glUniform1i(_program->Uniform("uTexture"), 0);
    // Must use the padding that the atlas draws its glyphs with, as that sets how far their
    // distance images reach.
    glUniform1f(_program->Uniform("uDistanceStep"), Font::DistanceStep(UiAtlas::GLYPH_PADDING));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that coverage adds up in the target: 0.5 over 0.5 gives
    // 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The y flip of PixelsToClip reverses the winding of screen triangles, and a world canvas can
    // be seen from behind.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vertexArray);
    int triangles = 0;
    for (const Batch& b : batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : gpu.WhiteTexture());
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        triangles += b.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    const int calls = static_cast<int>(batches.size());
    // Added up, not assigned, because Draw can run several times between two BeginFrame calls.
    _stats.drawCalls += calls;
    _stats.triangles += triangles;
    _renderer.CountDrawCalls(calls, triangles);
}

void UiRenderer::DrawInWorld(const RenderView& view) {
    if (_worldBatches.empty() || !view.gpu)
        return;
    // Tested against the scene's depth, written never: items of one canvas lie in one plane and must keep
    // their hierarchy order.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    Draw(_worldBatches, view.viewProjection, *view.gpu);
    // Restored because a depth mask left off would also stop later depth clears and writes.
    glDepthMask(GL_TRUE);
}

void UiRenderer::DrawOverlay(const RenderView& view) {
    if (_screenBatches.empty() || !view.gpu)
        return;
    // Uses the screen size stored by BeginFrame, the one that the vertices of this frame were
    // built for.
    Draw(_screenBatches, PixelsToClip(_uiScreen), *view.gpu);
}

} // namespace Engine
