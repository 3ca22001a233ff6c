#pragma once

#include "engine/render/WindowEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// What to open: a window when there is a display and headless is not asked for, else an offscreen surface.
struct RenderContextOptions {
    /// Size in pixels of the offscreen surface, or of the window before high-DPI scaling (portrait by default).
    int width = 576;
    int height = 1248;
    std::string title = "Game";
    /// No window even when a display exists.
    bool headless = false;
    /// Wait for the display's refresh when presenting (windows only).
    bool vsync = true;
    /// Whether losing focus pauses the application like minimising does (phone-like builds).
    bool pauseOnFocusLoss = true;
};

/// A place to draw with OpenGL ES 3 (or OpenGL 3.3 core): a window or an offscreen surface. The context is made
/// current on the thread that opened it; everything that draws runs on that thread.
class RenderContext {
public:
    virtual ~RenderContext() = default;

    /// Drawable size in pixels (for a window on a high-DPI screen, larger than its size in points).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsWindow() const = 0;
    /// True for OpenGL ES, false for desktop OpenGL core (shaders need a different first line).
    virtual bool IsGles() const = 0;
    /// The framebuffer the scene is drawn into (0 for a window's own).
    virtual uint32_t Framebuffer() const = 0;
    virtual void MakeCurrent() = 0;
    /// Shows the frame drawn since the last call (a window swaps its buffers; offscreen there is nothing to do).
    virtual void Present() = 0;
    /// Delivers the events that arrived since the last call; an offscreen surface has none.
    virtual void PollEvents(const WindowEventHandler& handler) = 0;
    /// Changes the size of an offscreen surface (pixels, each at least 1); a window is resized by the player and
    /// returns false.
    virtual bool Resize(int width, int height) = 0;

    /// Waits until everything drawn so far is finished (for timing; drawing never needs it).
    void Finish();
    /// The drawn pixels, RGBA 8 bits per channel, rows top to bottom. For a window, valid only before Present.
    std::vector<uint8_t> ReadPixels();
    /// Writes ReadPixels as a PNG file; false with `error` naming the file when it cannot be written.
    bool SaveScreenshot(const std::string& path, std::string& error);

    /// Whether a window can be opened here: false without a display (no X11 or Wayland display is named, or the
    /// windowing library finds only its offscreen or dummy drivers).
    static bool HasDisplay();
    /// Opens a window or an offscreen surface as `options` and the machine allow. A window that cannot be opened
    /// falls back to an offscreen surface (logged once); nullptr with `error` when neither works.
    static std::unique_ptr<RenderContext> Open(const RenderContextOptions& options, std::string& error);
};

} // namespace Engine
