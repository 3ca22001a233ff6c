/*
 * Names the haptic kinds and records each requested haptic with its time instead of playing it.
 */
#include "engine/sdk/HapticsSdk.h"

#include "engine/core/Time.h"
#include "engine/sdk/RecordLimit.h"

namespace Engine {

const char* ToString(HapticKind kind) {
    switch (kind) {
    case HapticKind::Selection:
        return "selection";
    case HapticKind::Success:
        return "success";
    case HapticKind::Warning:
        return "warning";
    case HapticKind::Failure:
        return "failure";
    case HapticKind::LightImpact:
        return "lightImpact";
    case HapticKind::MediumImpact:
        return "mediumImpact";
    case HapticKind::HeavyImpact:
        return "heavyImpact";
    case HapticKind::RigidImpact:
        return "rigidImpact";
    case HapticKind::SoftImpact:
        return "softImpact";
    }
    return "?";
}

void RecordingHapticsSdk::Play(HapticKind kind) {
    // Without a clock the time is 0.0. When 1024 haptics are held, the oldest 512 go first,
    // leaving 513 after this one.
    AppendBounded(played, Haptic{kind, _clock ? _clock->PreciseSeconds() : 0.0});
}

} // namespace Engine
