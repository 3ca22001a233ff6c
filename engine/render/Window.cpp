/*
 * Opens an SDL window with an OpenGL context, keeps its drawable size current and hands SDL's
 * queued events to a handler. Create acquires the video subsystem, the window and the context in
 * that order and notes each in Sdl, so the destructor can release just what was reached, also when
 * Create gives up halfway. RefreshSizes feeds one measurement to both the Width/Height fields and
 * the event translator; it runs at the end of Create and again whenever PollEvents sees a size
 * change.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/render/SdlEventTranslator.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <tuple>

namespace Engine {

// A null pointer or a false flag means "not acquired"; the destructor relies on this.
struct Window::Sdl {
    explicit Sdl(bool pauseOnFocusLoss) : translator(pauseOnFocusLoss) {}
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    SdlEventTranslator translator;
};

Window::Window() = default;

std::unique_ptr<Window> Window::Create(const RenderContextOptions& options, std::string& error) {
    if (options.width < 1 || options.height < 1) {
        error = "window: the size " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                " is not positive";
        return nullptr;
    }
    std::unique_ptr<Window> self(new Window());
    self->_sdl = std::make_unique<Sdl>(options.pauseOnFocusLoss);
    Sdl& sdl = *self->_sdl;
    // Mouse and fingers stay apart: a mouse is pointer 0 and never pretends to be a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Otherwise SDL may minimise a full-screen window when it loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // On failure videoStarted stays false, so the destructor does not quit a subsystem that never
    // started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("window: the video system does not start: ") + SDL_GetError();
        return nullptr;
    }
    sdl.videoStarted = true;
    // The portrait window of a phone's shape, made smaller where the display is not tall enough to hold it.
    int width = options.width, height = options.height;
    // If the bounds cannot be read, the requested size stands. The height is multiplied before it
    // is divided, because 19 / 20 alone is 0 in integers: 1000 usable points leave 950.
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
        std::tie(width, height) = FitToDisplay(width, height, usable.w, usable.h * 19 / 20); // room for a title bar

    struct Api {
        int profile, major, minor;
        bool gles;
    };
    const Api apis[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}};
    std::string failures;
    // ES comes first and the first context that works ends the loop. Each try makes its own
    // window, since SDL applies the GL attributes when a window is created.
    for (const Api& api : apis) {
        // Clears what an earlier try or other code has set, so each try asks for its own
        // attributes only.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, api.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, api.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdl.window) {
            failures += std::string(failures.empty() ? "" : "; ") + SDL_GetError();
            continue;
        }
        sdl.context = SDL_GL_CreateContext(sdl.window);
        if (sdl.context) {
            self->_gles = api.gles;
            break;
        }
        failures += std::string(failures.empty() ? "" : "; ") + SDL_GetError();
        SDL_DestroyWindow(sdl.window);
        // Nulled so that neither the destructor nor a failed second try leaves a destroyed window
        // in use.
        sdl.window = nullptr;
    }
    // Covers a failed window too: without a window no context was made. `failures` then holds the
    // reason of each try, joined by "; ".
    if (!sdl.context) {
        error = "window: no OpenGL ES 3.0 or OpenGL 3.3 context: " + failures;
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    // Set explicitly, as the default interval is up to the driver.
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    // Without this Width and Height would stay 0 until the first size change.
    self->RefreshSizes();
    return self;
}

// Releases in reverse order of Create: the context needs its window, and both need the video
// subsystem.
Window::~Window() {
    if (!_sdl)
        return;
    if (_sdl->context)
        SDL_GL_DeleteContext(_sdl->context);
    if (_sdl->window)
        SDL_DestroyWindow(_sdl->window);
    if (_sdl->videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The window size is in screen points and the drawable in pixels; on a high-DPI display a 540 x
// 960 window may have a 1080 x 1920 drawable. The translator gets both.
void Window::RefreshSizes() {
    int w = 0, h = 0;
    SDL_GetWindowSize(_sdl->window, &w, &h);
    SDL_GL_GetDrawableSize(_sdl->window, &_drawableWidth, &_drawableHeight);
    _sdl->translator.SetSizes(w, h, _drawableWidth, _drawableHeight);
}

void Window::MakeCurrent() {
    // Unconditionally: an offscreen context made current behind the windowing library's back is not seen by it.
    SDL_GL_MakeCurrent(_sdl->window, _sdl->context);
}

void Window::Present() {
    SDL_GL_SwapWindow(_sdl->window);
}

void Window::PollEvents(const WindowEventHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Size changes are handled here and do not reach the translator. The sizes are refreshed
        // before the handler runs, so Width and Height already agree with the event, and a change
        // that leaves the pixel size alone sends nothing.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            const int oldWidth = _drawableWidth, oldHeight = _drawableHeight;
            RefreshSizes();
            if (_drawableWidth != oldWidth || _drawableHeight != oldHeight) {
                WindowEvent e;
                e.type = WindowEvent::Type::Resize;
                e.width = _drawableWidth;
                e.height = _drawableHeight;
                handler(e);
            }
            continue;
        }
        _sdl->translator.Translate(event, handler);
    }
}

bool Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(_sdl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: cannot ") + (fullscreen ? "go to" : "leave") +
                     " full screen: " + SDL_GetError());
        return false;
    }
    return true;
}

bool Window::IsFullscreen() const {
    // SDL's desktop flag includes the bit of ordinary full screen, so this is true for either
    // mode.
    return (SDL_GetWindowFlags(_sdl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    // Asks for the display the window is on now, so the answer can change when the window moves.
    const int display = SDL_GetWindowDisplayIndex(_sdl->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return std::max(mode.refresh_rate, 0);
}

bool Window::HasVsync() const {
    // Adaptive vsync reports -1, which counts as vsync too.
    return SDL_GL_GetSwapInterval() != 0;
}

std::pair<int, int> Window::FitToDisplay(int width, int height, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 || (width <= usableWidth && height <= usableHeight))
        return {width, height};
    // The tighter side decides: 1080 x 1920 in 2000 x 960 gives min(1.85, 0.5) = 0.5, so 540 x
    // 960. Fractions are cut off, and a side that falls to 0 becomes 1: 5 x 4000 in 100 x 400
    // gives 1 x 400.
    const double scale = std::min(static_cast<double>(usableWidth) / width, static_cast<double>(usableHeight) / height);
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a std::string must not be built from
    // null.
    return name ? name : "";
}

} // namespace Engine
