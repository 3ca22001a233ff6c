/*
 * Opens an OpenGL ES 3.0 or OpenGL 3.3 context without a window through EGL and gives it a
 * framebuffer of its own to draw into. Create takes the process-wide display, tries the two APIs
 * in the wanted order, makes the context current and builds the buffers; Resize replaces only the
 * buffers. GL calls act on whichever context is current on the thread, so with several contexts
 * MakeCurrent has to come before drawing. The destructor frees the context but leaves the shared
 * display open.
 */
#include "engine/render/OffscreenContext.h"

#include "engine/core/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Engine {
namespace {

// Matches whole names in a space-separated list: "EGL_EXT_platform" is not found in
// "EGL_EXT_platform_device", because the next character is neither a space nor the end. A null
// list, which EGL returns when the query fails, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

// eglGetError reports the thread's latest EGL call and resets the code, so this has to run right
// after the failing step, before any cleanup.
std::string EglErrorText(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("offscreen drawing: ") + step + " failed (EGL error " + code + ")";
}

// Either `display` is set or `error` says why none could be opened.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false; ///< contexts may be current without a surface
    std::string error;
};

// One display for the whole process: terminating it would end every context opened on it, and tests open many.
const SharedDisplay& Display() {
    static SharedDisplay shared;
    static std::once_flag once;
    // The outcome is kept either way: after a failure, later calls get the same error without
    // another attempt.
    std::call_once(once, [] {
        const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Writes to `shared` only when the display initialises, so a failed candidate leaves
        // nothing behind for the next one.
        auto tryDisplay = [&](EGLDisplay d) {
            EGLint major = 0, minor = 0;
            if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor))
                return false;
            shared.display = d;
            shared.surfaceless = HasExtension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
            return true;
        };
        // Surfaceless first (no display server, no device node needed), then a device, then the default display.
        if (getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless") &&
            tryDisplay(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, reinterpret_cast<void*>(EGL_DEFAULT_DISPLAY),
                                          nullptr)))
            return;
        // The extension is checked as well as the function pointer, since eglGetProcAddress may
        // return an address for something the implementation does not support.
        if (getPlatformDisplay && HasExtension(client, "EGL_EXT_platform_device")) {
            auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
            EGLDeviceEXT devices[8];
            EGLint count = 0;
            // `count` is the number of devices written, at most the 8 asked for, so the loop stays
            // inside the array. The first device that initialises wins.
            if (queryDevices && queryDevices(8, devices, &count))
                for (EGLint i = 0; i < count; ++i)
                    if (tryDisplay(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr)))
                        return;
        }
        if (tryDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY)))
            return;
        shared.error = EglErrorText("opening an EGL display");
    });
    return shared;
}

} // namespace

struct OffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE; ///< a 1 × 1 pbuffer where surfaceless contexts are not supported
    bool gles = true;
};

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error,
                                                           bool desktopFirst) {
    if (width < 1 || height < 1) {
        error = "offscreen drawing: the size " + std::to_string(width) + " x " + std::to_string(height) +
                " is not positive";
        return nullptr;
    }
    // Opened on the first Create with a valid size and reused by later ones.
    const SharedDisplay& shared = Display();
    if (shared.display == EGL_NO_DISPLAY) {
        error = shared.error;
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> self(new OffscreenContext());
    self->_egl = std::make_unique<Egl>();
    Egl& egl = *self->_egl;
    egl.display = shared.display;

    struct Api {
        EGLenum api;
        EGLint renderable;
        EGLint major, minor;
        bool gles;
    };
    const Api es{EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, 3, 0, true};
    const Api desktop{EGL_OPENGL_API, EGL_OPENGL_BIT, 3, 3, false};
    // The second entry is the fallback: by default desktop OpenGL is tried only when no ES context
    // can be made.
    const Api apis[] = {desktopFirst ? desktop : es, desktopFirst ? es : desktop};
    for (const Api& api : apis) {
        // eglCreateContext makes a context for the API bound to the thread, so this has to come
        // first in each round.
        if (!eglBindAPI(api.api))
            continue;
        // No depth size is asked for, because drawing goes to the framebuffer of MakeBuffers,
        // which has its own depth and stencil storage.
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                           api.renderable,
                                           EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(egl.display, configAttributes, &config, 1, &count) || count < 1)
            continue;
        const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api.major, EGL_CONTEXT_MINOR_VERSION, api.minor,
                                       EGL_NONE};
        // The profile mask applies to desktop OpenGL only, hence a list separate from the ES one.
        const EGLint glAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                       api.major,
                                       EGL_CONTEXT_MINOR_VERSION,
                                       api.minor,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
        egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, api.gles ? esAttributes : glAttributes);
        if (egl.context == EGL_NO_CONTEXT)
            continue;
        // Without surfaceless support a context needs some surface to become current. One pixel is
        // enough, as nothing is drawn to it.
        if (!shared.surfaceless) {
            const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            egl.surface = eglCreatePbufferSurface(egl.display, config, pbuffer);
            if (egl.surface == EGL_NO_SURFACE) {
                eglDestroyContext(egl.display, egl.context);
                // Reset so that the next round starts afresh and, if it was the last, the test
                // after the loop sees that there is no context.
                egl.context = EGL_NO_CONTEXT;
                continue;
            }
        }
        egl.gles = api.gles;
        break;
    }
    if (egl.context == EGL_NO_CONTEXT) {
        error = EglErrorText("creating an OpenGL ES 3.0 or OpenGL 3.3 context");
        return nullptr;
    }
    // The surface is still EGL_NO_SURFACE when the display supports surfaceless contexts. From
    // here on a failure returns through the destructor, which destroys the context.
    if (!eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context)) {
        error = EglErrorText("making the context current");
        return nullptr;
    }
    // Set before MakeBuffers, which takes the size from these fields.
    self->_width = width;
    self->_height = height;
    if (!self->MakeBuffers(error))
        return nullptr;
    return self;
}

// An object that never got a context has nothing to free. Otherwise the order matters: the buffers
// can be deleted only while their context is current, and the context is released before it is
// destroyed, since EGL puts off destroying a current one. Afterwards the thread has no current
// context for this API, so another one needs its own MakeCurrent.
OffscreenContext::~OffscreenContext() {
    if (!_egl || _egl->context == EGL_NO_CONTEXT)
        return;
    MakeCurrent();
    FreeBuffers();
    eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_egl->surface != EGL_NO_SURFACE)
        eglDestroySurface(_egl->display, _egl->surface);
    eglDestroyContext(_egl->display, _egl->context);
}

bool OffscreenContext::IsGles() const {
    return _egl->gles;
}

void OffscreenContext::MakeCurrent() {
    // EGL keeps a current context per client API; switch the thread's API first so that tests can mix both kinds.
    const EGLenum api = _egl->gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
    if (eglQueryAPI() != api)
        eglBindAPI(api);
    // eglGetCurrentContext answers for the bound API, so this comparison relies on the switch
    // above.
    if (eglGetCurrentContext() != _egl->context)
        eglMakeCurrent(_egl->display, _egl->surface, _egl->surface, _egl->context);
}

// An unchanged size returns early, without making the context current. A new size replaces the
// storage, so the old picture is lost.
bool OffscreenContext::Resize(int width, int height) {
    if (width < 1 || height < 1)
        return false;
    if (width == _width && height == _height)
        return true;
    MakeCurrent();
    FreeBuffers();
    _width = width;
    _height = height;
    std::string error;
    if (!MakeBuffers(error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

std::string OffscreenContext::RendererName() const {
    // Describes whichever context is current; glGetString gives null when there is none, which
    // becomes an empty string.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// Needs the context to be current. On success the framebuffer stays bound and the viewport covers
// it, so drawing can start at once.
bool OffscreenContext::MakeBuffers(std::string& error) {
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    // Storage the driver cannot provide or combine shows up here, not as a return value of the
    // calls above.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen drawing: the " + std::to_string(_width) + " x " + std::to_string(_height) +
                " framebuffer is incomplete (status " + std::to_string(status) + ")";
        FreeBuffers();
        return false;
    }
    glViewport(0, 0, _width, _height);
    return true;
}

void OffscreenContext::FreeBuffers() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_framebuffer)
        glDeleteFramebuffers(1, &_framebuffer);
    if (_colour)
        glDeleteRenderbuffers(1, &_colour);
    if (_depth)
        glDeleteRenderbuffers(1, &_depth);
    // Zeroed names make a second call harmless, as when MakeBuffers fails inside Create and the
    // destructor then frees again.
    _framebuffer = _colour = _depth = 0;
}

} // namespace Engine
