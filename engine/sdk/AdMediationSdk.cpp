#include "engine/sdk/AdMediationSdk.h"

#include "engine/sdk/RecordLimit.h"

#include <utility>

namespace Engine {

const char* ToString(AdMediationSdk::Format format) {
    return format == AdMediationSdk::Format::Rewarded ? "rewarded" : "interstitial";
}

bool ScriptedAdMediationSdk::IsLoaded(Format format) const {
    return format == Format::Rewarded ? rewardedLoaded : interstitialLoaded;
}

bool ScriptedAdMediationSdk::Show(Format format, std::function<void(bool rewarded)> closed) {
    if (!IsLoaded(format) || Showing())
        return false;
    if (failDisplay) {
        AppendBounded(events, std::string("display failed ") + ToString(format));
        return false;
    }
    AppendBounded(events, std::string("show ") + ToString(format));
    _format = format;
    _closed = std::move(closed);
    return true;
}

void ScriptedAdMediationSdk::Close() {
    if (!Showing())
        return;
    const bool rewarded = _format == Format::Rewarded && watchedThrough;
    AppendBounded(events, std::string("closed ") + ToString(_format) +
                              (_format == Format::Rewarded ? (rewarded ? " (watched)" : " (early)") : ""));
    // The handler may show the next ad at once, so it must find this one gone.
    auto closed = std::exchange(_closed, nullptr);
    closed(rewarded);
}

void ScriptedAdMediationSdk::Poll() {
    if (closeByItself)
        Close();
}

} // namespace Engine
