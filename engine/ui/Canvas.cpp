#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(Canvas) {
    t.Field("space", &Canvas::space)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("match", &Canvas::match)
        .Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactor(Vec2 screenPixels) const {
    if (space == Space::World)
        return 1;
    const Vec2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0 && std::isfinite(ref.x) && std::isfinite(ref.y))) {
        if (!_warned) {
            _warned = true;
            Log::Warning("Canvas '" + PathOf(Owner()) +
                         "': the reference resolution must be positive; it is drawn at "
                         "scale 1");
        }
        return 1;
    }
    const float m = std::isfinite(match) ? Clamp01(match) : 1.0f;
    // Blending the logarithms keeps the factor between the two matches for any screen shape.
    return std::exp2(Lerp(std::log2(screenPixels.x / ref.x), std::log2(screenPixels.y / ref.y), m));
}

float Canvas::ScaleFactor() const {
    const UiSystem* ui = GetScene().FindSystem<UiSystem>();
    return ScaleFactor(ui ? ui->ScreenSize() : REFERENCE_RESOLUTION);
}

void Canvas::OnEnable() {
    // Looked up, not made: a UI system made later takes in the canvases that are enabled by then.
    if (UiSystem* ui = GetScene().FindSystem<UiSystem>())
        ui->Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = GetScene().FindSystem<UiSystem>())
        ui->Unregister(*this);
}

} // namespace Engine
