#pragma once

#include "engine/core/Services.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/sdk/HapticsSdk.h"
#include "engine/sdk/KeyAttributionSdk.h"
#include "engine/sdk/RatePopupSdk.h"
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
    ScriptedAdMediationSdk adMediation; ///< loads nothing until told to, so every ad request answers at once
    RecordingRatePopupSdk ratePopup;

    /// Installs TokenAttributionSdk, KeyAttributionSdk, SocialSdk, HapticsSdk, AdMediationSdk and RatePopupSdk; undone
    /// at Uninstall or destruction.
    void Install();
    void Uninstall() { _installed.Restore(); }
    void Poll() {
        social.Poll();
        adMediation.Poll();
    }

private:
    ServiceScope _installed;
};

} // namespace Engine
