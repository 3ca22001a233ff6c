#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// Something a UI object draws over its rectangle: an image, a raw image or a text. Drawn and hit-tested only
/// while enabled on an object active in the hierarchy below an enabled canvas.
class UiGraphic : public Behaviour {
    ENGINE_COMPONENT(UiGraphic, Behaviour)
public:
    Color color = Color::White();
    /// Whether a pointer over the rectangle hits this graphic (and so the controls on it and above it). A fully
    /// transparent graphic still hits: that is how invisible blockers work.
    bool raycastTarget = true;

protected:
    UiGraphic() = default;
};

} // namespace Engine
