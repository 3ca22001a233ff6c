#pragma once

#include "engine/platform/Screen.h"
#include "engine/render/RenderContext.h"

namespace Engine {

/// The screen-size service of a run that draws: the size in pixels of the window's drawable (it follows the
/// player's resizing) or of the offscreen surface. The context must outlive it.
class ContextScreen final : public Screen {
public:
    explicit ContextScreen(const RenderContext& context) : _context(context) {}
    int Width() const override { return _context.Width(); }
    int Height() const override { return _context.Height(); }

private:
    const RenderContext& _context;
};

} // namespace Engine
