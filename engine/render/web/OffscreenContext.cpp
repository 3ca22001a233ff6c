// The browser build draws only into the page's canvas: there is no offscreen surface to open.
#include "engine/render/OffscreenContext.h"

namespace Engine {

struct OffscreenContext::Egl {};

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error,
                                                           bool desktopFirst) {
    (void)width;
    (void)height;
    (void)desktopFirst;
    error = "offscreen: a browser page draws into its canvas only";
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

bool OffscreenContext::IsGles() const {
    return true;
}

void OffscreenContext::MakeCurrent() {}

bool OffscreenContext::Resize(int width, int height) {
    (void)width;
    (void)height;
    return false;
}

std::string OffscreenContext::RendererName() const {
    return {};
}

} // namespace Engine
