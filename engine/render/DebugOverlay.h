#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderPass.h"
#include "engine/render/WindowEvent.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneRenderer;

/// Where an overlay source writes what the overlay shows: titled sections of labelled lines. Every call copies
/// what it is given. Implemented by the overlay itself, and by tests that read what a source writes.
class OverlayWriter {
public:
    virtual ~OverlayWriter() = default;
    /// Starts a section; the lines written up to the next section belong to it.
    virtual void Section(std::string_view title) = 0;
    /// A label and its value on one line.
    virtual void Value(std::string_view label, std::string_view value) = 0;
    /// A bar filled to `fraction` (clamped to 0..1) with `value` written over it.
    virtual void Bar(std::string_view label, float fraction, std::string_view value) = 0;
    /// A graph of `values`, oldest first, drawn from 0 (bottom) to `max` (top), with `value` written over it.
    virtual void Plot(std::string_view label, std::span<const float> values, float max, std::string_view value) = 0;
};

/// What the debug overlay shows, written afresh each frame it is drawn. The engine knows the game's side only
/// through this. Describe only reads: looking at a run must never change it.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void Describe(OverlayWriter& out) = 0;
};

/// A debug overlay drawn over everything else (the UI included) with Dear ImGui: one window holding the source's
/// sections, scaled to the surface (its text 1/44 of the surface's width, or 1/96 of its height where that is less,
/// and never below 13 pixels). Hidden to begin with.
///
/// It takes the pointer only where the player points at its window: a press that starts over the window, with
/// that pointer's moves and release, belongs to the overlay (to move the window or fold its sections); every
/// other event is the game's. The window's place and folds live in the overlay alone, and nothing is written to
/// disk.
class DebugOverlay final : public RenderPass {
public:
    DebugOverlay();
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Joins `renderer` as its last pass, after the UI pass (made now when it is not yet). The renderer must
    /// outlive the overlay, which leaves it when destroyed.
    void Attach(SceneRenderer& renderer);
    /// What to show; not owned, nullptr for nothing (the overlay then draws nothing).
    void SetSource(OverlaySource* source) { _source = source; }
    /// A TrueType font file to draw with, read at the next draw; Dear ImGui's own font when empty or when the
    /// file does not load (logged once).
    void SetFontFile(std::string path);

    bool Visible() const { return _visible; }
    void SetVisible(bool visible);

    /// Offers the overlay a window event (positions in drawable pixels); true when the overlay takes it, and the
    /// game must then not see it. Hidden, it takes only what remains of a press it had taken.
    bool TakeEvent(const WindowEvent& event);
    /// A window's place at the last draw, in drawable pixels from the top left.
    struct WindowRect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    /// The overlay's windows as last drawn; empty while hidden.
    const std::vector<WindowRect>& WindowRects() const { return _windowRects; }

    void DrawOverlay(const RenderView& view) override;
    void ReleaseGpu() override;

private:
    struct Gui;
    struct Gpu;
    bool Inside(Vec2 point) const;
    void PrepareFont(int width, int height);

    std::unique_ptr<Gui> _gui;
    std::unique_ptr<Gpu> _gpu;
    SceneRenderer* _renderer = nullptr;
    OverlaySource* _source = nullptr;
    bool _visible = false;
    bool _drawnLastFrame = false;
    std::string _fontFile;
    std::string _fontData; ///< the font file's bytes, which the font atlas reads but does not own
    bool _fontReported = false;
    float _fontPixels = 0;                     ///< the size the font atlas was built at; 0 before the first build
    float _labelWidth = 0;                     ///< the widest label of the last draw, in pixels
    int _surfaceWidth = 0, _surfaceHeight = 0; ///< the size drawn on last, in pixels
    float _windowTop = -1;                     ///< the window's top edge at the last draw; -1 before the first
    std::vector<WindowRect> _windowRects;
    int _capturedPointer = -1; ///< the pointer whose press the overlay took, until it is released
    Vec2 _pointer;             ///< where the overlay's pointer is, for hovering and dragging
    bool _pointerDown = false;
    bool _pressedSinceDraw = false; ///< a press that began and ended between two draws still counts as a click
};

} // namespace Engine
