/*
 * Builds the cross-promotion addresses and sends them through the request client. Each request
 * takes the same path: GetUrl, then CanSend, then SendGet. Only RequestAd reads the reply and
 * turns it into an ad for its callback.
 */
#include "framework/ads/UtilsAds.h"

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "framework/ads/Ads.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/RequestManager.h"

#include <utility>

namespace Korvel::Tessel {

ENGINE_REGISTER(UtilsAds) {
    t.Order(-10);
}

namespace {

RequestManager* Requests(const BaseManager& service) {
    return service.zoManager() ? service.zoManager()->requestManager() : nullptr;
}

} // namespace

// The pairs describe the box's ad at the moment of the call, so a report has to be sent before the
// box moves on to another ad. A game key "a b" is sent as "a%20b"; the other values are numbers
// and need no encoding.
std::string UtilsAds::GetUrl(const std::string& action) const {
    RequestManager* requests = Requests(*this);
    if (!requests)
        return {};
    std::string gets;
    if (const Ads* box = crossPromo(); box && box->ad) {
        const AdJson& ad = *box->ad;
        gets = "&ads_game_key=" + Engine::PercentEncode(ad.game_key) + "&ads_game_id=" + std::to_string(ad.game_id) +
               "&ads_device_id=" + std::to_string(ad.device_id) + "&ads_video_id=" + std::to_string(ad.video_id);
    }
    return requests->GetUrl("ads/" + action, gets);
}

bool UtilsAds::CanSend(const std::string& url) {
    // GetUrl returns "" when there is no request client, so a true answer here lets the callers
    // use Requests(*this) without a null check.
    if (url.empty())
        return false;
    if (Engine::IsHttpAddress(url))
        return true;
    // A build without the web service's address would otherwise ask, fail and ask again every few seconds.
    if (!std::exchange(_warnedUnaddressed, true))
        Engine::Log::Warning("[Ads] no web-service address: no cross-promotion requests are sent");
    return false;
}

void UtilsAds::RequestAd(OnAd callback) {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    if (!config || config->gameZoId.empty())
        return;
    const std::string url = GetUrl("request");
    if (!CanSend(url))
        return;
    // The callback moves into the handler because the reply arrives after RequestAd has returned.
    Requests(*this)->SendGet(url, [callback = std::move(callback)](const std::optional<std::string>& json) {
        if (!callback)
            return;
        if (!json) {
            callback(std::nullopt);
            return;
        }
        std::string error;
        std::optional<AdJson> ad = JsonToObject<AdJson>(*json, error);
        // An unreadable reply is logged and still reaches the callback, as nothing, just like a
        // failed request.
        if (!ad)
            Engine::Log::Warning("[Ads] the reply holds no ad: " + error);
        callback(ad);
    });
}

void UtilsAds::DisplayAd() {
    const std::string url = GetUrl("display");
    if (CanSend(url))
        Requests(*this)->SendGet(url);
}

void UtilsAds::ClickAd() {
    const std::string url = GetUrl("click");
    if (CanSend(url))
        Requests(*this)->SendGet(url);
}

} // namespace Korvel::Tessel
