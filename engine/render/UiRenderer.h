#pragma once

#include "engine/core/Math.h"
#include "engine/render/FontChain.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UiSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Font;
class GpuResources;
class Image;
class RawImage;
class Scene;
class SceneRenderer;
class ShaderProgram;
class Text;
class UiAtlas;

/// Draws the scene's UI, UiSystem's draw list in its order, as a pass of the scene renderer: world canvases inside
/// each camera's view, depth-tested against the scene (they never hide it from later items: they write no depth);
/// screen canvases over the 3D view, laid out for the UI system's screen size and stretched to the drawn surface
/// (the two match when the application keeps them in step); then, while the gesture service's switch is on, a
/// touch marker (a light disc) at each pointer that is down.
///
/// The scene renderer makes this pass by itself on the first frame that finds a UiSystem in the scene (with or
/// without a render context), adds it after the passes added before, and from then on hands it the UI system
/// each frame, so that the UI system's world-to-screen projection follows the renderer's main camera and world
/// canvases take pointer events, headless runs included.
///
/// Images draw their sprite tinted by the item's colour (whole, or the part a filled image shows), or the plain
/// colour without a sprite; raw images their texture's uvRect; texts their glyphs (see TextLayout) in the font,
/// or in the first fallback font that has a run's characters. A text is laid out again only when it changed.
/// Consecutive items that draw from one texture share a draw call, and plain colours join any call; sprites of up
/// to UiAtlas::MAX_SPRITE pixels a side and every glyph are kept in one atlas texture, so a screen of such images
/// and texts takes one draw call for its screen canvases. Items whose colour has alpha 0 are skipped.
class UiRenderer final : public RenderPass {
public:
    /// The font texts are drawn with unless one is set: this path, of kind "font", from the AssetSource service.
    static constexpr const char* FONT_PATH = "Fonts/DejaVuSans";
    /// The fallback fonts unless set: a list of this path, of kind "text", from the AssetSource service (see
    /// FontChain::ParseFallbacks); without one texts draw with the font alone.
    static constexpr const char* FALLBACKS_PATH = "Fonts/Fallbacks";

    UiRenderer(Scene& scene, SceneRenderer& renderer);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// The font for texts; nullptr goes back to loading FONT_PATH on the next text. Without a font (none set and
    /// none found) texts draw nothing, logged once.
    void SetFont(std::shared_ptr<Font> font);
    /// The font set or loaded; nullptr before the first text, or when there is none.
    const std::shared_ptr<Font>& CurrentFont() const { return _font; }
    /// The fallback fonts, in order, in place of those listed at FALLBACKS_PATH.
    void SetFallbacks(std::vector<std::shared_ptr<const Font>> fallbacks);
    /// The font and its fallbacks that texts are drawn with; empty before the first text, or without a font.
    const FontChain& Fonts() const { return _fonts; }

    struct Stats {
        int items = 0;     ///< graphics drawn
        int drawCalls = 0; ///< also added to the scene renderer's counts
        int triangles = 0;
        int textLayouts = 0; ///< texts laid out (shaped and broken into lines) because they were new or changed
    };
    /// Counts of the last frame drawn.
    const Stats& LastStats() const { return _stats; }

    /// Installs the world-to-screen projection on `ui`, once per UI system: a world point projects through the
    /// renderer's main camera onto the UI system's screen, and cannot be seen without a main camera or when it is
    /// nearer than the camera's near clip distance (behind it included).
    void Attach(UiSystem& ui);

    void BeginFrame(const RenderView& view) override;
    void DrawInWorld(const RenderView& view) override;
    void DrawOverlay(const RenderView& view) override;
    void ReleaseGpu() override;

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a, mode;
    };
    /// A run of consecutive vertices drawn with one texture (0: any, drawn with white).
    struct Batch {
        uint32_t texture = 0;
        int first = 0, count = 0;
    };
    /// Shared with the projection installed on the UI system, which may outlive this pass.
    struct Link {
        const SceneRenderer* renderer = nullptr;
        const UiSystem* ui = nullptr;
    };

    bool EnsureGpu(const RenderView& view);
    bool EnsureFont();
    void LoadFallbacks();
    void BuildVertices(GpuResources& gpu);
    void AddImage(const Image& image, const UiDrawItem& item, std::vector<Batch>& batches, GpuResources& gpu);
    void AddRawImage(const RawImage& raw, const UiDrawItem& item, std::vector<Batch>& batches, GpuResources& gpu);
    void AddText(const Text& text, const UiDrawItem& item, std::vector<Batch>& batches);
    void AddTouchMarkers();
    /// Makes room in `batches` for `count` vertices drawn with `texture`, joining the last batch when it can.
    void Extend(std::vector<Batch>& batches, uint32_t texture, int count);
    void Push(Vec3 position, Vec2 uv, Color color, float mode);
    void Draw(const std::vector<Batch>& batches, const Mat4& matrix, GpuResources& gpu);

    Scene& _scene;
    SceneRenderer& _renderer;
    std::shared_ptr<Link> _link;
    UiSystem* _attached = nullptr;

    std::unique_ptr<ShaderProgram> _program;
    std::unique_ptr<UiAtlas> _atlas;
    uint32_t _vertexArray = 0, _vertexBuffer = 0;
    bool _gpuFailed = false;

    std::shared_ptr<Font> _font;
    std::vector<std::shared_ptr<const Font>> _fallbacks;
    FontChain _fonts;
    bool _fontLooked = false;
    bool _fallbacksLooked = false;
    bool _warnedNoFont = false;
    bool _warnedFull = false;

    Stats _stats;
    Vec2 _uiScreen;
    // Kept between frames so that drawing allocates nothing once warmed up.
    std::vector<UiDrawItem> _items;
    std::vector<Vertex> _vertices;
    std::vector<Batch> _worldBatches, _screenBatches;
    std::vector<Vec2> _shape;
    TextLayoutCache _texts;
};

} // namespace Engine
