#include "engine/sdk/web/VibrationHapticsSdk.h"

#include <emscripten.h>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, Vibrate, (int kind), {
    // Milliseconds on, off, on...: a tap for the impacts and the selection, a short rhythm for the outcomes.
    const patterns = [[8], [20, 60, 30], [30, 60, 30], [40, 50, 40, 50, 40], [12], [25], [40], [18], [15]];
    if (navigator.vibrate && patterns[kind])
        navigator.vibrate(patterns[kind]);
});
// clang-format on

} // namespace

void VibrationHapticsSdk::Play(HapticKind kind) {
    Vibrate(static_cast<int>(kind));
    if (_next)
        _next->Play(kind);
}

} // namespace Engine
