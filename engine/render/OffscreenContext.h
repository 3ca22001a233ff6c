#pragma once

#include "engine/render/RenderContext.h"

#include <memory>
#include <string>

namespace Engine {

/// Draws without a window: an EGL context without a surface (Mesa's software renderer works on machines without
/// a display or a GPU) drawing into a framebuffer of its own.
class OffscreenContext final : public RenderContext {
public:
    /// Opens an OpenGL ES 3.0 context (OpenGL 3.3 core where ES is missing, or first when `desktopFirst`, for
    /// drivers whose ES support is broken) with a width × height colour and depth buffer. nullptr with `error`
    /// saying which step failed.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error,
                                                    bool desktopFirst = false);
    ~OffscreenContext() override;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool IsWindow() const override { return false; }
    bool IsGles() const override;
    uint32_t Framebuffer() const override { return _framebuffer; }
    void MakeCurrent() override;
    void Present() override {}
    void PollEvents(const WindowEventHandler& handler) override { (void)handler; }
    bool Resize(int width, int height) override;
    /// The renderer's name as the driver reports it ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string RendererName() const;

private:
    struct Egl;
    OffscreenContext() = default;
    bool MakeBuffers(std::string& error);
    void FreeBuffers();

    std::unique_ptr<Egl> _egl;
    int _width = 0, _height = 0;
    uint32_t _framebuffer = 0, _colour = 0, _depth = 0;
};

} // namespace Engine
