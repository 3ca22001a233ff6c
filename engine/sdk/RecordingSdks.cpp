/*
 * Registers the set's own members as services, restoring the previous ones first; the set must
 * stay in place while installed.
 */
#include "engine/sdk/RecordingSdks.h"

namespace Engine {

void RecordingSdks::Install() {
    _installed.Restore();
    _installed.Set<TokenAttributionSdk>(&tokenAttribution);
    _installed.Set<KeyAttributionSdk>(&keyAttribution);
    _installed.Set<SocialSdk>(&social);
    _installed.Set<HapticsSdk>(&haptics);
    _installed.Set<AdMediationSdk>(&adMediation);
    _installed.Set<RatePopupSdk>(&ratePopup);
}

} // namespace Engine
