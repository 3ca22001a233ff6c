#pragma once

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Random.h"
#include "engine/sdk/AdMediationSdk.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class Scene;
class SceneObject;
class SimulatedAdScreens;

/// An ad network of our own behind the ad-mediation SDK's interface, behaving as a real one does: start-up and
/// loads take real time, loads may find no ad, a show may fail, a viewer may close an ad before its end, all at
/// rates drawn from its own seeded random source (never the game's), so that the same seed repeats a run. Its ads
/// are house ads for the studio's other games. Attached to a scene, it draws them as UI objects on a canvas above
/// everything (see SimulatedAdScreens): a full-screen ad with a countdown and a close button that appears when the
/// countdown allows it, and the banner as a strip at the bottom; the scene then polls it each frame. Every call
/// and event is written to Log() in order. Main thread only.
class SimulatedAdNetwork final : public AdMediationSdk {
public:
    /// Who ends a full-screen ad.
    enum class Viewer {
        Player, ///< the player, with the close button (or Close())
        Watch,  ///< the ad closes by itself at its end; a rewarded ad is watched through
        Early   ///< the ad closes by itself as soon as it shows; a rewarded ad before its reward
    };

    /// One of the studio's games that the house ads advertise.
    struct HouseAd {
        std::string name;
        std::string tagline;
        std::string icon; ///< sprite path; none draws a plain square
        Color background{0.1f, 0.1f, 0.2f, 1};
        Color accent{1, 0.6f, 0.1f, 1};
        Color text = Color::White();
    };

    /// Sprite paths the drawn ads share; each is tinted by the house ad's colours, and none draws plain shapes.
    struct Sprites {
        std::string close; ///< the close button
        std::string disc;  ///< a white disc: the countdown's back
        std::string pill;  ///< a white pill: the install button, the banner's tag
        std::string glow;  ///< a white soft disc behind the icon
    };

    /// How the network behaves. Seconds are real time; rates are fractions from 0 (never) to 1 (always).
    struct Settings {
        double startSeconds = 0.3;        ///< start-up
        double loadSeconds = 1.0;         ///< one load, ±25% drawn per load
        double loadFailRate = 0;          ///< loads that find no ad
        double displayFailRate = 0;       ///< shows that fail
        double earlyCloseRate = 0;        ///< shown ads the viewer closes by themselves before their end
        double interstitialSeconds = 5;   ///< an interstitial's countdown before its close button appears
        double rewardedSeconds = 15;      ///< a rewarded ad's length; the reward comes at its end
        double rewardedCloseSeconds = 5;  ///< when a rewarded ad's close button appears (before its end: early)
        double bannerRefreshSeconds = 30; ///< a shown banner loads a new ad this often
        ConsentState consent = ConsentState::DoesNotApply; ///< what the start-up reports
        uint64_t seed = 1;
        Viewer viewer = Viewer::Player;

        /// No delays at all: start-up, loads, countdowns and rewarded ads take no time, every load fills and
        /// nothing fails; ads stay up until closed.
        static Settings Instant();
        /// Reads the members of `doc` (a JSON object) over these values: the names above in lower camel case,
        /// "consent" as "applies", "doesNotApply" or "undetermined", "seed" a whole number. False with `error`
        /// naming `where` and the member for a member that is unknown, of the wrong type or out of range (seconds
        /// from 0 to 3600, rates from 0 to 1); nothing is changed then.
        bool Read(const Json& doc, const std::string& where, std::string& error);
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Settings settings);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    /// Read at each draw and delay, so a change holds from the next load or show on. The seed is taken at
    /// construction and by Reseed.
    Settings settings;
    void Reseed(uint64_t seed) { _random.Seed(seed); }

    /// The house ads drawn in turn; a few built-in ones until set.
    std::vector<HouseAd> houseAds;
    Sprites sprites;
    /// Reads house ads and sprites from a JSON document {"houseAds": [{"name", "tagline", "icon", "background",
    /// "accent", "text"}], "sprites": {"close", "disc", "pill", "glow"}} (colours as [r, g, b] or [r, g, b, a]);
    /// false with `error` naming `where` and the member, nothing changed.
    bool ReadCreatives(const Json& doc, const std::string& where, std::string& error);

    /// Draws the ads as UI objects of `scene`: a top-level object "AdNetwork" whose canvas lies above every other,
    /// holding "Interstitial" or "Rewarded" while a full-screen ad is up (its "Ad" and its "bClose" are buttons)
    /// and "Banner" while the banner shows. Time is then the scene's real time, and the scene polls the network
    /// at the start of each frame's per-frame phase. Without a scene the network's time stands still and Poll is
    /// the caller's. A second Attach moves the drawing to the new scene.
    void Attach(Scene& scene);
    /// Moves the network on to now and delivers the events due, in order; those that their handlers cause wait
    /// for the next poll.
    void Poll();

    // The viewer's part; the drawn buttons call these.
    /// Closes the full-screen ad that is up; a rewarded ad is rewarded only when it has run to its end.
    void Close();
    /// Taps the full-screen ad that is up (Clicked follows).
    void Click();
    /// Taps the banner when it shows.
    void ClickBanner();

    // Scripted outcomes, for tests.
    /// Runs the full-screen ad that is up to its end now (a rewarded ad earns its reward).
    void Finish();
    /// Makes every unit of `format` that was ever asked to load ready (true) or empty (false) at once, without an
    /// event, as if a load had just completed or a loaded ad had expired.
    void Stock(Format format, bool ready);
    /// From now on every unit of `format` has an ad ready whenever no ad is up (true) or never has one (false),
    /// whatever its loads say; nullopt hands the format back to its loads.
    void Script(Format format, std::optional<bool> ready);

    std::optional<Format> Showing() const;
    /// Whether the full-screen ad that is up can be closed by its button now.
    bool Closable() const;
    /// The consent last set; nullopt while none was.
    std::optional<bool> HasUserConsent() const { return _consent; }
    std::optional<bool> IsAgeRestrictedUser() const { return _ageRestricted; }
    /// Whether the banner is created, asked to show and loaded, so on the screen.
    bool BannerShown() const;
    /// Every call ("call loadInterstitial UNIT"), event ("event interstitial loaded UNIT", "event sdkInitialized
    /// doesNotApply") and act of the viewer ("viewer close"), in the order they happen (an event when it is
    /// raised; its handlers hear it at the next poll); the key is never written.
    const std::vector<std::string>& Log() const { return _log; }

    /// Seconds of real time the network is at: its scene's, or the last one it saw.
    double Now() const;

    // AdMediationSdk.
    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return _initialized; }
    Subscription SubscribeInitialized(InitializedHandler handler) override;
    Subscription SubscribeEvents(EventHandler handler) override;
    void Unsubscribe(Subscription subscription) override;
    void SetHasUserConsent(bool consent) override;
    void SetIsAgeRestrictedUser(bool restricted) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override { Load(Format::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) override { Show(Format::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(Format::Interstitial, adUnitId);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(Format::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(Format::Rewarded, adUnitId); }

private:
    friend class SimulatedAdScreens;

    struct Unit {
        enum class State { Idle, Loading, Ready } state = State::Idle;
        double due = 0;    ///< when a load completes
        bool fills = true; ///< how the load under way ends
    };
    /// The full-screen ad that is up.
    struct Shown {
        Format format = Format::Interstitial;
        std::string unit;
        size_t house = 0;
        double start = 0;    ///< when it showed
        double length = 0;   ///< its countdown (interstitial) or its running time (rewarded)
        double closable = 0; ///< seconds from the start after which its close button shows
        double earlyAt = -1; ///< seconds from the start at which the viewer closes it by themselves; -1: never
        bool rewarded = false;
    };
    struct Banner {
        std::string unit;
        BannerPosition position = BannerPosition::BottomCenter;
        bool visible = false;
        bool loaded = false;
        bool loading = true;
        bool fills = true;
        double due = 0; ///< when the load under way completes, or the next refresh
        size_t house = 0;
    };
    /// An event waiting for the next poll: the start-up completion or an ad event.
    struct Pending {
        bool initialized = false;
        Event event;
    };

    void Load(Format format, const std::string& unit);
    void Show(Format format, const std::string& unit);
    bool IsReady(Format format, const std::string& unit) const;
    /// Moves loads, the ad that is up and the banner on to `now`, queueing what they produce.
    void Advance(double now);
    void EndShown();
    void Queue(Format format, EventKind kind, const std::string& unit, std::string error = {});
    void Deliver(const Pending& pending);
    void Call(std::string line) { _log.push_back("call " + std::move(line)); }
    bool Draw(double rate);
    double LoadDelay();
    size_t NextHouse();
    const HouseAd& House(size_t index) const;

    Random _random;
    std::string _key;
    bool _starting = false;
    bool _initialized = false;
    double _startDue = 0;
    std::optional<bool> _consent, _ageRestricted;
    std::map<std::pair<Format, std::string>, Unit> _units;
    std::map<Format, bool> _scripted;
    std::optional<Shown> _shown;
    std::optional<Banner> _banner;
    std::deque<Pending> _pending;
    std::vector<std::pair<Subscription, InitializedHandler>> _initHandlers;
    std::vector<std::pair<Subscription, EventHandler>> _eventHandlers;
    Subscription _nextSubscription = 1;
    size_t _nextHouse = 0;
    double _lastNow = 0;
    std::vector<std::string> _log;
    std::unique_ptr<SimulatedAdScreens> _screens;
};

} // namespace Engine
