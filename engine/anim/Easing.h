#pragma once

#include "engine/core/TypeInfo.h"

namespace Engine {

/// Easing curves for tweens: each maps a progress of 0..1 to an eased progress, 0 to 0 and 1 to 1. "In" curves
/// start slowly, "Out" curves end slowly, "InOut" curves do both; OutBounce lands like a dropped ball.
enum class Easing {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    OutBounce,
};

/// The eased progress of `t`. Values of `t` outside 0..1 are not clamped (the polynomials extend naturally).
float ApplyEasing(Easing easing, float t);

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::Easing, "linear", "inQuad", "outQuad", "inOutQuad", "inCubic", "outCubic", "inOutCubic",
                  "inQuart", "outQuart", "inOutQuart", "inQuint", "outQuint", "inOutQuint", "outBounce");
