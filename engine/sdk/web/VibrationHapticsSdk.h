#pragma once

#include "engine/sdk/HapticsSdk.h"

namespace Engine {

/// The browser build's haptics: each kind as a short pattern of the phone's vibration motor (the page's vibration
/// API, where the browser has one and the player has touched the page), then handed on to the haptics it was put
/// over, so that the run's record of haptics stays whole. Main thread only.
class VibrationHapticsSdk final : public HapticsSdk {
public:
    /// `next`: the haptics that also get every call; not owned, may be nullptr.
    explicit VibrationHapticsSdk(HapticsSdk* next) : _next(next) {}
    void Play(HapticKind kind) override;

private:
    HapticsSdk* _next;
};

} // namespace Engine
