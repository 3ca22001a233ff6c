#pragma once

#include "engine/render/RenderContext.h"

#include <memory>
#include <string>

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

private:
    struct Sdl;
    Window();
    void RefreshSizes();

    std::unique_ptr<Sdl> _sdl;
    bool _gles = true;
    int _drawableWidth = 0, _drawableHeight = 0;
};

} // namespace Engine
