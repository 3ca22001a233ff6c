#pragma once

#include "engine/core/Services.h"
#include "engine/sdk/HapticsSdk.h"
#include "engine/sdk/KeyAttributionSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/sdk/TokenAttributionSdk.h"

namespace Engine {

/// The outside SDKs of this platform, all recording stand-ins. The app (or a test) owns the set, installs it so
/// that Engine::Services answers with each under its interface, and polls it once per frame. Main thread only.
class RecordingSdks {
public:
    RecordingTokenAttributionSdk tokenAttribution;
    RecordingKeyAttributionSdk keyAttribution;
    RecordingSocialSdk social;
    RecordingHapticsSdk haptics;

    /// Installs TokenAttributionSdk, KeyAttributionSdk, SocialSdk and HapticsSdk; undone at Uninstall or destruction.
    void Install();
    void Uninstall() { _installed.Restore(); }
    void Poll() { social.Poll(); }

private:
    ServiceScope _installed;
};

} // namespace Engine
