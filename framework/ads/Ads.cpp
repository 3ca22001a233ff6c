/*
 * Runs a cycle of fetching, preparing, showing and fetching again for one cross-promotion video.
 * RequestAd asks UtilsAds for an ad, Received checks the reply and has the player prepare the
 * video, and OnFrame calls Play once Show has set _willShow and the player is ready.
 * _needRequesting is false while a request is under way or a fetched ad has not been played; Play
 * and RetryLater set it again.
 */
#include "framework/ads/Ads.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UiRect.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/UtilsAds.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

// RequestAd is also started by this name through Invoke in RetryLater, so both strings have to
// change together.
ENGINE_REGISTER(Ads) {
    t.Field("utilsAds", &Ads::utilsAds)
        .Field("videoPlayer", &Ads::videoPlayer)
        .Field("view", &Ads::view)
        .Field("nameGame", &Ads::nameGame)
        .Field("button", &Ads::button)
        .Method("Show", &Ads::Show)
        .Method("Hide", &Ads::Hide)
        .Method("Play", &Ads::Play)
        .Method("RequestAd", &Ads::RequestAd);
}

void Ads::OnCreate() {
    BaseManager::OnCreate();
    HideBox();
}

void Ads::OnFirstRun() {
    if (Engine::Button* box = button.Get())
        box->AddClickListener([this] { Clicked(); }, this);
    if (InAppManager* purchases = zoManager() ? zoManager()->inAppManager() : nullptr)
        purchases->onPurchased.Add(this, &Ads::OnPurchased);
    RequestAd();
}

void Ads::OnFrame() {
    Engine::VideoPlayer* player = videoPlayer.Get();
    if (!player)
        return;
    // RetryLater clears ad, so a player that stays in the Failed state does not enter this branch
    // again on the next frame.
    if (ad && !IsShown() && player->GetState() == Engine::VideoPlayer::State::Failed) {
        // The player has logged why; an ad whose video never played is no ad. One that fails once shown keeps its
        // last picture up, and its link, until the box is hidden.
        RetryLater();
        return;
    }
    if (_willShow && player->IsPrepared())
        Play();
    Engine::RawImage* picture = view.Get();
    if (picture && button && button->Owner()->ActiveSelf() && picture->texture != player->texture())
        picture->texture = player->texture();
}

void Ads::Show() {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    if (data && data->GetAdsShow())
        _willShow = true;
}

void Ads::Hide() {
    // RequestAd returns at once unless the ad was played or dropped, so hiding a box that is still
    // waiting keeps its prepared video for the next Show.
    if (button && button->Owner()->ActiveSelf())
        RequestAd();
    _willShow = false;
    HideBox();
    // Out of sight the video would only cost its decoding.
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->Pause();
}

void Ads::Play() {
    ShowBox();
    if (UtilsAds* requests = utilsAds.Get())
        requests->DisplayAd();
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->Play();
    _willShow = false;
    _needRequesting = true;
}

void Ads::RequestAd() {
    if (!_needRequesting)
        return;
    UtilsAds* requests = utilsAds.Get();
    if (!requests) {
        Engine::Log::Error("[Ads] no request service set: the cross-promotion box stays empty");
        return;
    }
    // Cleared before the call: a reply that arrives during it may run RetryLater, whose new value
    // must not be overwritten. The handle in the callback covers a reply that comes after this
    // component is gone.
    _needRequesting = false;
    requests->RequestAd([self = Engine::Handle<Ads>(this)](const std::optional<AdJson>& reply) {
        if (Ads* box = self.Get())
            box->Received(reply);
    });
}

void Ads::Received(const std::optional<AdJson>& reply) {
    if (!reply) {
        RetryLater();
        return;
    }
    // The web service's addresses reach the video player only when they are web addresses: a path or another
    // scheme would have the game read whatever the reply names.
    if (!Engine::IsHttpAddress(reply->video)) {
        Engine::Log::Warning("[Ads] ad ignored, its video is not an http or https address: " + reply->video);
        RetryLater();
        return;
    }
    ad = reply;
    if (Engine::Text* label = nameGame.Get())
        label->text = ad->name;
    if (Engine::VideoPlayer* player = videoPlayer.Get()) {
        player->url = ad->video;
        player->Prepare();
    }
}

void Ads::RetryLater() {
    ad.reset();
    _needRequesting = true;
    // Keeps a single retry pending however often this runs. If Hide sends a request before the
    // timer fires, the timed RequestAd finds _needRequesting false and does nothing.
    if (!IsInvoking("RequestAd"))
        Invoke("RequestAd", RETRY_SECONDS);
}

// The click is reported even when no ad is held; opening the page needs both an ad and a web
// address.
void Ads::Clicked() {
    if (UtilsAds* requests = utilsAds.Get())
        requests->ClickAd();
    if (!ad)
        return;
    if (!Engine::IsHttpAddress(ad->link)) {
        Engine::Log::Warning("[Ads] link ignored, not an http or https address: " + ad->link);
        return;
    }
    if (Engine::UrlOpener* browser = Engine::Services::Get<Engine::UrlOpener>())
        browser->Open(ad->link);
}

void Ads::OnPurchased(const std::string& productId) {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    // The emptiness test keeps a config without a removal product from matching an empty product
    // id.
    if (config && !config->InAppRemoveAds.empty() && productId == config->InAppRemoveAds)
        Hide();
}

void Ads::ShowBox() {
    Engine::Button* box = button.Get();
    if (!box)
        return;
    box->Owner()->SetLocalPosition({0, 0, 0});
    if (Engine::UiRect* rect = box->Owner()->GetComponent<Engine::UiRect>())
        rect->SetAnchoredPosition({0, 0});
}

void Ads::HideBox() {
    if (Engine::Button* box = button.Get())
        box->Owner()->SetLocalPosition({-OUT_OF_SIGHT, 0, 0});
}

// Judged by position, because HideBox moves the box and leaves its object active. The limit lies
// halfway, at -5000: a hidden box at -10000 is out of sight, one at 0 is shown.
bool Ads::IsShown() const {
    const Engine::Button* box = button.Get();
    return box && box->Owner()->LocalPosition().x > -OUT_OF_SIGHT / 2;
}

void Ads::DumpState(Engine::Json& out) const {
    out["ad"] = ad ? Engine::Json(*ad) : Engine::Json();
    out["shown"] = IsShown();
    out["willShow"] = _willShow;
    out["needRequesting"] = _needRequesting;
}

} // namespace Korvel::Tessel
