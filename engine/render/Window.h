#pragma once

#include "engine/render/RenderContext.h"

#include <memory>
#include <string>
#include <utility>

namespace Engine {

/// A resizable, high-DPI aware window with an OpenGL ES 3.0 context (OpenGL 3.3 core where ES is missing) and
/// vsync where asked. Its events come out of PollEvents as WindowEvents.
class Window final : public RenderContext {
public:
    /// Opens the window with the windowing library's current video driver (tests may ask for its offscreen
    /// driver). nullptr with `error` when the library, the window or both contexts fail.
    static std::unique_ptr<Window> Create(const RenderContextOptions& options, std::string& error);
    ~Window() override;

    int Width() const override { return _drawableWidth; }
    int Height() const override { return _drawableHeight; }
    bool IsWindow() const override { return true; }
    bool IsGles() const override { return _gles; }
    uint32_t Framebuffer() const override { return 0; }
    void MakeCurrent() override;
    void Present() override;
    void PollEvents(const WindowEventHandler& handler) override;
    bool Resize(int width, int height) override {
        (void)width;
        (void)height;
        return false;
    }
    /// The windowing library's video driver ("x11", "wayland", "offscreen").
    std::string VideoDriver() const;

    /// Switches between the window and the whole screen (the desktop's own mode, so nothing flickers); the
    /// drawable's new size arrives as a Resize event. False, logged, when the system refuses.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    /// Times a second the window's display refreshes; 0 when the system does not say.
    int RefreshRate() const;
    /// Whether presenting waits for the display's refresh.
    bool HasVsync() const;

    /// The window size to open for `width` × `height` points on a display whose usable area is `usableWidth` ×
    /// `usableHeight`: the same when it fits, else scaled down to fit with its shape kept (at least 1 × 1); the
    /// same when the area is unknown (0 or less).
    static std::pair<int, int> FitToDisplay(int width, int height, int usableWidth, int usableHeight);

private:
    struct Sdl;
    Window();
    void RefreshSizes();

    std::unique_ptr<Sdl> _sdl;
    bool _gles = true;
    int _drawableWidth = 0, _drawableHeight = 0;
};

} // namespace Engine
