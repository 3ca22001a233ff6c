/*
 * Chooses between a window and an offscreen surface, and reads finished pixels back from either
 * through the virtual size, framebuffer and MakeCurrent calls. SaveScreenshot builds on
 * ReadPixels, which makes the context current itself.
 */
#include "engine/render/RenderContext.h"

#include "engine/core/Log.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Window.h"

#include <GLES3/gl3.h>
#include <cstdlib>
#include <cstring>

namespace Engine {

void RenderContext::Finish() {
    MakeCurrent();
    glFinish();
}

std::vector<uint8_t> RenderContext::ReadPixels() {
    MakeCurrent();
    const int w = Width(), h = Height();
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    // Tight packing matches the buffer, which has no padding between rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // OpenGL's rows run bottom to top; images run top to bottom.
    std::vector<uint8_t> pixels(flipped.size());
    // With a height of 3, image row 0 comes from OpenGL row 2 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(h - 1 - y) * row,
                    row);
    return pixels;
}

bool RenderContext::SaveScreenshot(const std::string& path, std::string& error) {
    return WritePng(path, Width(), Height(), ReadPixels(), error);
}

bool RenderContext::HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
        if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<RenderContext> RenderContext::Open(const RenderContextOptions& options, std::string& error) {
    if (!options.headless && HasDisplay()) {
        // The window's failure goes into a string of its own, because it is a warning while the
        // offscreen fallback can still succeed.
        std::string windowError;
        if (auto window = Window::Create(options, windowError))
            return window;
        Log::Warning(windowError + "; drawing offscreen instead");
    }
    return OffscreenContext::Create(options.width, options.height, error);
}

} // namespace Engine
