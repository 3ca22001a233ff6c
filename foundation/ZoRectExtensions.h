#pragma once

#include "engine/ui/UiRect.h"

namespace Korvel {

/// Sets one edge of a UI rectangle as its distance from its anchors, in canvas units.
class ZoRectExtensions {
public:
    /// The lower-left offset's x becomes `left`.
    static void SetLeft(Engine::UiRect* rect, float left);
    /// The upper-right offset's x becomes −`right`.
    static void SetRight(Engine::UiRect* rect, float right);
    /// The upper-right offset's y becomes −`top`.
    static void SetTop(Engine::UiRect* rect, float top);
    /// The lower-left offset's y becomes `bottom`.
    static void SetBottom(Engine::UiRect* rect, float bottom);
};

} // namespace Korvel
