/*
 * Turns the ad SDK's enumerators into the fixed words that logs and the state dump write.
 */
#include "engine/sdk/AdMediationSdk.h"

namespace Engine {

const char* ToString(AdMediationSdk::Format format) {
    switch (format) {
    case AdMediationSdk::Format::Interstitial:
        return "interstitial";
    case AdMediationSdk::Format::Rewarded:
        return "rewarded";
    case AdMediationSdk::Format::Banner:
        return "banner";
    }
    // Reached only by a value outside the enumerators, such as a bad cast. With no default in the
    // switch, a compiler can warn when a new format lacks its case.
    return "interstitial";
}

const char* ToString(AdMediationSdk::EventKind kind) {
    using K = AdMediationSdk::EventKind;
    switch (kind) {
    case K::Loaded:
        return "loaded";
    case K::LoadFailed:
        return "loadFailed";
    case K::Displayed:
        return "displayed";
    case K::DisplayFailed:
        return "displayFailed";
    case K::Clicked:
        return "clicked";
    case K::Hidden:
        return "hidden";
    case K::RewardReceived:
        return "rewardReceived";
    }
    // As with formats, a value outside the enumerators gets the name of the first one.
    return "loaded";
}

const char* ToString(AdMediationSdk::ConsentState state) {
    switch (state) {
    case AdMediationSdk::ConsentState::Undetermined:
        return "undetermined";
    case AdMediationSdk::ConsentState::Applies:
        return "applies";
    case AdMediationSdk::ConsentState::DoesNotApply:
        return "doesNotApply";
    }
    return "undetermined";
}

} // namespace Engine
