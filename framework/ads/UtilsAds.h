#pragma once

#include "framework/ads/AdJson.h"
#include "framework/core/BaseManager.h"

#include <functional>
#include <optional>
#include <string>

namespace Korvel::Tessel {

/// The cross-promotion box's requests to the maker's web service, through the request client: the ad to show,
/// and the reports of its displays and clicks, each carrying the current ad's identifiers.
class UtilsAds : public BaseManager {
    ENGINE_COMPONENT(UtilsAds, BaseManager)
public:
    /// The ad of a reply; nothing after a failed request or a reply that holds no ad.
    using OnAd = std::function<void(const std::optional<AdJson>& ad)>;

    /// The request client's address for "ads/" + `action` with its identification query, then "&ads_game_key=",
    /// "&ads_game_id=", "&ads_device_id=" and "&ads_video_id=" of the cross-promotion box's current ad, in this
    /// order (the game key percent-encoded); without a current ad, no further pairs. "" without a request client.
    std::string GetUrl(const std::string& action) const;
    /// Asks for an ad; `callback` gets the reply's ad from a later frame, or nothing when the request failed or
    /// the reply held no ad. With an empty `gameZoId`, or no web-service address, nothing is sent and the callback
    /// never runs.
    void RequestAd(OnAd callback);
    /// Reports that the current ad was shown; the reply is ignored.
    void DisplayAd();
    /// Reports a click on the current ad; the reply is ignored.
    void ClickAd();

private:
    /// True when requests can go out: a game identifier, a request client and a web-service address (logged once
    /// when there is none).
    bool CanSend(const std::string& url);

    bool _warnedUnaddressed = false;
};

} // namespace Korvel::Tessel
