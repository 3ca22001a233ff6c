#pragma once

#include <vector>

namespace Engine {

class Time;

/// The kinds of haptic a phone's haptics layer renders; how each one feels is the device's business.
enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// "selection", "lightImpact", ...: the kind as the state dump and logs write it.
const char* ToString(HapticKind kind);

/// The device's haptics: one haptic of a kind per call, with no fallback to a plain vibration where the device
/// lacks that kind. Main thread only.
class HapticsSdk {
public:
    virtual ~HapticsSdk() = default;
    /// Plays one haptic of `kind` now; a device without haptics ignores it.
    virtual void Play(HapticKind kind) = 0;
};

/// This platform has no haptics: each haptic is recorded with the game time it was asked at (for the state dump
/// and tests) and nothing else happens.
class RecordingHapticsSdk final : public HapticsSdk {
public:
    struct Haptic {
        HapticKind kind;
        double time; ///< seconds of game time of the clock given to SetClock; 0 without one
    };

    void Play(HapticKind kind) override;
    /// The clock whose game time each haptic records; not owned, and it must outlive the calls to Play (or be
    /// taken back with SetClock(nullptr)).
    void SetClock(const Time* clock) { _clock = clock; }

    /// The haptics played, in order: the latest RECORD_LIMIT.
    std::vector<Haptic> played;

private:
    const Time* _clock = nullptr;
};

} // namespace Engine
