#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// The root of a tree of UI objects. A screen canvas covers the screen and is drawn over the 3D view; a world canvas
/// stands in the scene, placed by its own transform (one canvas unit is one local unit of its object), its
/// rectangle taken from its UiRect (size and pivot; anchors do not apply) or, without one, the reference
/// resolution about its centre. A canvas below another canvas is an ordinary part of the outer one.
///
/// Screen scaling: the canvas is laid out at the reference resolution scaled to the screen by one factor,
/// s = (screen width / reference width)^(1 − match) × (screen height / reference height)^match. `match` defaults
/// to 1, matching the height: the game measures drags in pixels of a 2688-pixel-high screen, so UI units and drag
/// units agree, and a screen wider than the reference gives more room to the sides instead of losing height.
class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas, Behaviour)
public:
    enum class Space { Screen, World };

    static constexpr Vec2 REFERENCE_RESOLUTION{1248, 2688};

    Space space = Space::Screen;
    Vec2 referenceResolution = REFERENCE_RESOLUTION; ///< canvas units of the screen at scale 1
    float match = 1;                                 ///< 0 matches the width, 1 the height, between blends
    int sortOrder = 0;                               ///< screen canvases with a higher order are drawn over lower

    /// Screen pixels per canvas unit on a screen of `screenPixels`; 1 for a world canvas. A reference resolution
    /// that is not positive gives 1, with one warning per canvas.
    float ScaleFactor(Vec2 screenPixels) const;
    /// The same on the scene's screen (UiSystem's screen size; 1248 × 2688 while there is no UI system).
    float ScaleFactor() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable bool _warned = false;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::Canvas::Space, "Screen", "World");
