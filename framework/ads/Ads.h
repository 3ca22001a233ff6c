#pragma once

#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdJson.h"
#include "framework/core/BaseManager.h"

#include <optional>
#include <string>

namespace Korvel::Tessel {

class UtilsAds;

/// The cross-promotion box: a video of another of the maker's games, fetched from the web service, shown over the
/// game when asked for and as soon as its video is ready; a click opens that game's store page. It waits out of
/// sight, 10000 units to the left, and reports each display and click.
class Ads : public BaseManager {
    ENGINE_COMPONENT(Ads, BaseManager)
public:
    /// Seconds between two requests for an ad while none comes.
    static constexpr float RETRY_SECONDS = 5;
    /// How far to the left the box waits while hidden, in canvas units.
    static constexpr float OUT_OF_SIGHT = 10000;

    Engine::Handle<UtilsAds> utilsAds;
    Engine::Handle<Engine::VideoPlayer> videoPlayer;
    Engine::Handle<Engine::RawImage> view; ///< shows the video's current picture
    Engine::Handle<Engine::Text> nameGame;
    Engine::Handle<Engine::Button> button; ///< the box itself
    /// The ad loaded, none at first.
    std::optional<AdJson> ad;

    /// Shows the box as soon as its video is ready, unless the player bought the removal of ads.
    void Show();
    /// Puts the box out of sight (fetching the next ad when it was up).
    void Hide();
    /// Shows the box now, reports the display and plays the video.
    void Play();
    /// Asks for an ad, unless a request is under way or an ad waits to be shown; retried every RETRY_SECONDS while
    /// none comes.
    void RequestAd();
    /// Whether the box is in sight.
    bool IsShown() const;

    void DumpState(Engine::Json& out) const override;

protected:
    void OnCreate() override;
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void ShowBox();
    void HideBox();
    void Clicked();
    void OnPurchased(const std::string& productId);
    void Received(const std::optional<AdJson>& reply);
    /// Forgets the ad and asks again after RETRY_SECONDS.
    void RetryLater();

    bool _willShow = false;
    bool _needRequesting = true;
};

} // namespace Korvel::Tessel
