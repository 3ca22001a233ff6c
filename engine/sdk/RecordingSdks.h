#pragma once

#include "engine/core/Services.h"
#include "engine/sdk/HapticsSdk.h"
#include "engine/sdk/KeyAttributionSdk.h"
#include "engine/sdk/RatePopupSdk.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/sdk/TokenAttributionSdk.h"

namespace Engine {

/// The outside SDKs of this platform, all stand-ins of our own. The app (or a test) owns the set, installs it so
/// that Engine::Services answers with each under its interface, and polls it once per frame; the ad network is
/// polled by the scene it is attached to. Main thread only.
class RecordingSdks {
public:
    RecordingTokenAttributionSdk tokenAttribution;
    RecordingKeyAttributionSdk keyAttribution;
    RecordingSocialSdk social;
    RecordingHapticsSdk haptics;
    SimulatedAdNetwork adMediation;
    RecordingRatePopupSdk ratePopup;

    /// Installs TokenAttributionSdk, KeyAttributionSdk, SocialSdk, HapticsSdk, AdMediationSdk and RatePopupSdk; undone
    /// at Uninstall or destruction.
    void Install();
    void Uninstall() { _installed.Restore(); }
    void Poll() { social.Poll(); }

private:
    ServiceScope _installed;
};

} // namespace Engine
