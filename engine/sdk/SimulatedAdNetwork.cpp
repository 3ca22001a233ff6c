/*
 * Simulates an ad network driven by time: calls record state and due times, Advance moves
 * start-up, loads, the full-screen ad and the banner past those times, and Poll hands the
 * resulting events to the subscribers. Start-up must be delivered before a load or a banner is
 * accepted, and an ad must be ready before it can show. A refused load or show is also answered by
 * a queued event, not from inside the call. Outcomes and delays come from one random source, so
 * the number and order of draws are part of what a seed repeats.
 */
#include "engine/sdk/SimulatedAdNetwork.h"

#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sdk/SimulatedAdScreens.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Upper limit of the time settings. Settings::Read spells the same number out in its error text,
// so the two must change together.
constexpr double MAX_SECONDS = 3600;

/// The studio's games the house ads advertise until the content gives its own.
std::vector<SimulatedAdNetwork::HouseAd> BuiltInHouseAds() {
    return {
        {"Pebble Pilots",
         "Skip stones across a thousand lakes",
         "",
         {0.04f, 0.3f, 0.36f, 1},
         {1, 0.45f, 0.35f, 1},
         Color::White()},
        {"Crumb Castle",
         "Bake, stack and defend your biscuit keep",
         "",
         {0.28f, 0.1f, 0.3f, 1},
         {1, 0.78f, 0.2f, 1},
         Color::White()},
        {"Glider Gale",
         "Ride the storm from peak to peak",
         "",
         {0.07f, 0.11f, 0.3f, 1},
         {0.6f, 0.95f, 0.3f, 1},
         Color::White()},
    };
}

// Fills a local copy first, so `out` keeps its colour when a channel is refused. The size check
// also keeps the index within `c`. With three channels alpha stays 1: [0.2, 0.4, 0.6] becomes 0.2,
// 0.4, 0.6, 1.
bool ReadColor(const Json& value, Color& out) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            return false;
        c[i] = value[i].get<float>();
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        if (!(c[i] >= 0 && c[i] <= 1))
            return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Looks only at the first letter of `verb`: 'l' picks the load name, anything else the show name.
// Load and Show are its callers, so a format that is not Rewarded is an interstitial.
const char* CallName(const char* verb, AdMediationSdk::Format format) {
    if (format == AdMediationSdk::Format::Rewarded)
        return verb[0] == 'l' ? "loadRewardedAd" : "showRewardedAd";
    return verb[0] == 'l' ? "loadInterstitial" : "showInterstitial";
}

} // namespace

// Zero delays only make results due at once; they still wait for the next Poll. A refresh of 0
// makes Advance put the banner's next due time at infinity.
SimulatedAdNetwork::Settings SimulatedAdNetwork::Settings::Instant() {
    Settings s;
    s.startSeconds = s.loadSeconds = 0;
    s.interstitialSeconds = s.rewardedSeconds = s.rewardedCloseSeconds = 0;
    s.bannerRefreshSeconds = 0;
    return s;
}

// `viewer` is not among the members read, so a document that names it is refused. A new seed is
// only stored: draws go on from the old sequence until Reseed.
bool SimulatedAdNetwork::Settings::Read(const Json& doc, const std::string& where, std::string& error) {
    if (!doc.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    // The table below points into this copy, which replaces the settings only once every member
    // has passed.
    Settings read = *this;
    struct Number {
        const char* name;
        double* into;
        double max;
    };
    const Number numbers[] = {
        {"startSeconds", &read.startSeconds, MAX_SECONDS},
        {"loadSeconds", &read.loadSeconds, MAX_SECONDS},
        {"loadFailRate", &read.loadFailRate, 1},
        {"displayFailRate", &read.displayFailRate, 1},
        {"earlyCloseRate", &read.earlyCloseRate, 1},
        {"interstitialSeconds", &read.interstitialSeconds, MAX_SECONDS},
        {"rewardedSeconds", &read.rewardedSeconds, MAX_SECONDS},
        {"rewardedCloseSeconds", &read.rewardedCloseSeconds, MAX_SECONDS},
        {"bannerRefreshSeconds", &read.bannerRefreshSeconds, MAX_SECONDS},
    };
    for (const auto& [member, value] : doc.items()) {
        const std::string at = where + "/" + member;
        // Named again, as the browser build's compiler cannot capture a structured binding.
        const std::string& key = member;
        const auto number =
            std::find_if(std::begin(numbers), std::end(numbers), [&](const Number& n) { return key == n.name; });
        if (number != std::end(numbers)) {
            if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= number->max)) {
                // The limit tells the two kinds of number apart: 1 marks a rate, anything else a
                // time.
                error = at + ": expected a number from 0 to " + (number->max == 1 ? "1" : "3600");
                return false;
            }
            *number->into = value.get<double>();
        } else if (member == "consent") {
            const std::string state = value.is_string() ? value.get<std::string>() : "";
            if (state == "applies")
                read.consent = ConsentState::Applies;
            else if (state == "doesNotApply")
                read.consent = ConsentState::DoesNotApply;
            else if (state == "undetermined")
                read.consent = ConsentState::Undetermined;
            else {
                error = at + ": expected \"applies\", \"doesNotApply\" or \"undetermined\"";
                return false;
            }
        } else if (member == "seed") {
            // A parsed 7 is held as unsigned and passes; -1, 7.0 and "7" do not.
            if (!value.is_number_unsigned()) {
                error = at + ": expected a whole number of at least 0";
                return false;
            }
            read.seed = value.get<uint64_t>();
        } else {
            error = at + ": not a setting of the ad network";
            return false;
        }
    }
    *this = read;
    return true;
}

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Settings{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Settings s) : settings(s), houseAds(BuiltInHouseAds()), _random(s.seed) {}

// Defaulted here, where SimulatedAdScreens is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Builds both results in copies and moves them in at the end. Members it does not know are
// ignored, unlike in Settings::Read.
bool SimulatedAdNetwork::ReadCreatives(const Json& doc, const std::string& where, std::string& error) {
    if (!doc.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    std::vector<HouseAd> ads = houseAds;
    Sprites shared = sprites;
    // An absent member counts as success and leaves `into` as it was; only a value of the wrong
    // type fails.
    const auto text = [&](const Json& from, const char* member, std::string& into, const std::string& at) {
        if (!from.contains(member))
            return true;
        if (!from[member].is_string()) {
            error = at + "/" + member + ": expected a string";
            return false;
        }
        into = from[member].get<std::string>();
        return true;
    };
    if (doc.contains("houseAds")) {
        const Json& list = doc["houseAds"];
        if (!list.is_array() || list.empty()) {
            error = where + "/houseAds: expected a list of at least one house ad";
            return false;
        }
        // A given list replaces the old one whole. What an item leaves out takes HouseAd's
        // defaults, not the values of the former ad.
        ads.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + "/houseAds/" + std::to_string(i);
            const Json& item = list[i];
            HouseAd ad;
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
                error = at + ": expected an object with a \"name\"";
                return false;
            }
            if (!text(item, "name", ad.name, at) || !text(item, "tagline", ad.tagline, at) ||
                !text(item, "icon", ad.icon, at))
                return false;
            for (auto [member, into] : {std::pair{"background", &ad.background}, std::pair{"accent", &ad.accent},
                                        std::pair{"text", &ad.text}}) {
                if (item.contains(member) && !ReadColor(item[member], *into)) {
                    error = at + "/" + member + ": expected [r, g, b] or [r, g, b, a], each from 0 to 1";
                    return false;
                }
            }
            ads.push_back(std::move(ad));
        }
    }
    if (doc.contains("sprites")) {
        const Json& s = doc["sprites"];
        const std::string at = where + "/sprites";
        if (!s.is_object()) {
            error = at + ": expected an object";
            return false;
        }
        // Sprites are merged, not replaced: a path left out keeps its current value.
        if (!text(s, "close", shared.close, at) || !text(s, "disc", shared.disc, at) ||
            !text(s, "pill", shared.pill, at) || !text(s, "glow", shared.glow, at))
            return false;
    }
    houseAds = std::move(ads);
    sprites = std::move(shared);
    return true;
}

void SimulatedAdNetwork::Attach(Scene& scene) {
    // The new screens are built before the assignment destroys the old ones, so both exist for a
    // moment on a second Attach.
    _screens = std::make_unique<SimulatedAdScreens>(*this, scene);
    _screens->Refresh();
}

// Does not fall below the time of the last poll, even if a new scene's clock reads less: after a
// poll at 40, a scene at 5 still gives 40. Due times already set therefore keep their meaning.
double SimulatedAdNetwork::Now() const {
    if (_screens)
        if (const Scene* scene = _screens->GetScene())
            return std::max(_lastNow, scene->GetTime().PreciseRealSeconds());
    return _lastNow;
}

// Start-up and consent.

void SimulatedAdNetwork::SetSdkKey(const std::string& key) {
    _key = key;
    // Logs the length alone, so the key stays out of the log.
    Call("setSdkKey (" + std::to_string(key.size()) + " characters)");
}

void SimulatedAdNetwork::InitializeSdk() {
    Call("initializeSdk");
    // A repeated call must not move the due time of a start-up under way, nor start a second one.
    if (_starting || _initialized)
        return;
    if (_key.empty()) {
        // Left of `::` name lookup skips functions, so this is the logger and not the class's own
        // Log(). Returning before `_starting` is set lets a later call succeed once a key was
        // given.
        Log::Error("Ad network: started without an SDK key; it stays off");
        return;
    }
    _starting = true;
    _startDue = Now() + settings.startSeconds;
}

// Both kinds of subscriber draw their numbers from one counter, so a number is in one list only
// and Unsubscribe can search both. A start-up already delivered is not replayed to a late
// subscriber.
AdMediationSdk::Subscription SimulatedAdNetwork::SubscribeInitialized(InitializedHandler handler) {
    _initHandlers.emplace_back(_nextSubscription, std::move(handler));
    return _nextSubscription++;
}

AdMediationSdk::Subscription SimulatedAdNetwork::SubscribeEvents(EventHandler handler) {
    _eventHandlers.emplace_back(_nextSubscription, std::move(handler));
    return _nextSubscription++;
}

void SimulatedAdNetwork::Unsubscribe(Subscription subscription) {
    const auto drop = [&](auto& handlers) {
        std::erase_if(handlers, [&](const auto& h) { return h.first == subscription; });
    };
    drop(_initHandlers);
    drop(_eventHandlers);
}

// Kept for HasUserConsent() and the log; loads and shows here do not read it.
void SimulatedAdNetwork::SetHasUserConsent(bool consent) {
    _consent = consent;
    Call(std::string("setHasUserConsent ") + (consent ? "true" : "false"));
}

void SimulatedAdNetwork::SetIsAgeRestrictedUser(bool restricted) {
    _ageRestricted = restricted;
    Call(std::string("setIsAgeRestrictedUser ") + (restricted ? "true" : "false"));
}

// Full-screen ads.

void SimulatedAdNetwork::Load(Format format, const std::string& unit) {
    Call(std::string(CallName("load", format)) + " " + unit);
    if (!_initialized) {
        // No unit is recorded, so the caller has to load again after start-up.
        Queue(format, EventKind::LoadFailed, unit, "the SDK has not started");
        return;
    }
    // The format is part of the key: the same identifier used for both formats gives two
    // independent units. A load of a unit that is loading or ready ends here without an event.
    Unit& u = _units[{format, unit}];
    if (u.state != Unit::State::Idle)
        return;
    u.state = Unit::State::Loading;
    // The outcome is settled now and revealed when due, so a rate changed meanwhile does not touch
    // this load. Swapping the two draws would change what a seed produces.
    u.due = Now() + LoadDelay();
    u.fills = !Draw(settings.loadFailRate);
}

bool SimulatedAdNetwork::IsReady(Format format, const std::string& unit) const {
    // A script wins over the units and also says no while an ad is up. An unscripted unit stays
    // ready during another unit's ad.
    if (const auto scripted = _scripted.find(format); scripted != _scripted.end())
        return _initialized && scripted->second && !_shown;
    const auto it = _units.find({format, unit});
    return it != _units.end() && it->second.state == Unit::State::Ready;
}

void SimulatedAdNetwork::Show(Format format, const std::string& unit) {
    Call(std::string(CallName("show", format)) + " " + unit);
    // Checked before the unit is touched, so a show refused for this reason does not use up a
    // loaded ad.
    if (_shown) {
        Queue(format, EventKind::DisplayFailed, unit, "another ad is showing");
        return;
    }
    if (!IsReady(format, unit)) {
        Queue(format, EventKind::DisplayFailed, unit, "no ad loaded");
        return;
    }
    // The ad is spent before the display can fail, so a failed display needs a new load too. With
    // a script the unit may not exist, hence a search that does not create it.
    if (const auto it = _units.find({format, unit}); it != _units.end())
        it->second.state = Unit::State::Idle;
    if (Draw(settings.displayFailRate)) {
        Queue(format, EventKind::DisplayFailed, unit, "the ad could not be displayed");
        return;
    }
    Shown shown;
    shown.format = format;
    shown.unit = unit;
    shown.house = NextHouse();
    shown.start = Now();
    const bool rewarded = format == Format::Rewarded;
    shown.length = rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
    // The minimum keeps the button from coming later than the end: with 5 and 15 it appears at 5,
    // with 20 and 15 at 15.
    shown.closable = rewarded ? std::min(settings.rewardedCloseSeconds, settings.rewardedSeconds) : shown.length;
    // Both values are drawn for each ad that displays, whoever the viewer is, so changing the
    // viewer does not shift later draws.
    const bool early = Draw(settings.earlyCloseRate);
    // The viewer leaves between 20% and 80% of the length: after 1 to 4 seconds of a 5-second
    // interstitial.
    const double when = 0.2 + 0.6 * _random.Value01();
    // Zero makes the next Advance close the ad. Watch keeps the default of -1 and so ignores the
    // early draw.
    if (settings.viewer == Viewer::Early)
        shown.earlyAt = 0;
    else if (early && settings.viewer == Viewer::Player)
        shown.earlyAt = shown.length * when;
    _shown = shown;
    Queue(format, EventKind::Displayed, unit);
    if (_screens)
        _screens->Refresh();
}

std::optional<AdMediationSdk::Format> SimulatedAdNetwork::Showing() const {
    return _shown ? std::optional<Format>(_shown->format) : std::nullopt;
}

bool SimulatedAdNetwork::Closable() const {
    return _shown && Now() - _shown->start >= _shown->closable;
}

// Does not ask Closable(), so a direct call can end the ad before its button appears.
void SimulatedAdNetwork::Close() {
    if (!_shown)
        return;
    // A reward due by now comes before the close.
    Advance(Now());
    // Advance may have ended the ad itself, early or at its end; EndShown needs one that is up.
    if (!_shown)
        return;
    _log.push_back("viewer close");
    EndShown();
}

void SimulatedAdNetwork::Click() {
    if (!_shown)
        return;
    // The ad stays up after a click; only its event is queued.
    _log.push_back("viewer click");
    Queue(_shown->format, EventKind::Clicked, _shown->unit);
}

void SimulatedAdNetwork::Finish() {
    if (!_shown)
        return;
    // Moves the ad's start back instead of the clock forward, so loads and the banner keep their
    // times: at 40, a 15-second ad now began at 25.
    _shown->start = Now() - _shown->length;
    // Cancels a pending early close, which Advance would otherwise take before the reward. With
    // the Player viewer the ad then stays up until Close().
    _shown->earlyAt = -1;
    Advance(Now());
    if (_screens)
        _screens->Refresh();
}

// A unit made ready or idle in the middle of a load is no longer Loading, so Advance skips it and
// that load never reports.
void SimulatedAdNetwork::Stock(Format format, bool ready) {
    for (auto& [key, unit] : _units)
        if (key.first == format)
            unit.state = ready ? Unit::State::Ready : Unit::State::Idle;
}

// Being in the map is what makes a format scripted; a stored false therefore differs from no
// entry.
void SimulatedAdNetwork::Script(Format format, std::optional<bool> ready) {
    if (ready)
        _scripted[format] = *ready;
    else
        _scripted.erase(format);
}

// Needs an ad that is up. Hidden is queued first because its format and unit are read from
// `_shown`, which the reset empties.
void SimulatedAdNetwork::EndShown() {
    Queue(_shown->format, EventKind::Hidden, _shown->unit);
    _shown.reset();
    if (_screens)
        _screens->Refresh();
}

// The banner.

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Call("createBanner " + adUnitId + (position == BannerPosition::BottomCenter ? " bottomCenter" : " topCenter"));
    if (!_initialized) {
        Queue(Format::Banner, EventKind::LoadFailed, adUnitId, "the SDK has not started");
        return;
    }
    // Replaces any earlier banner. The new one starts hidden and loading, so ShowBanner has to be
    // called again after this.
    Banner banner;
    banner.unit = adUnitId;
    banner.position = position;
    banner.due = Now() + LoadDelay();
    banner.fills = !Draw(settings.loadFailRate);
    banner.house = NextHouse();
    _banner = banner;
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
    Call("showBanner " + adUnitId);
    // Only the banner last created can be shown; a call with another unit, or before CreateBanner,
    // is logged and has no other effect.
    if (_banner && _banner->unit == adUnitId)
        _banner->visible = true;
    if (_screens)
        _screens->Refresh();
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
    Call("hideBanner " + adUnitId);
    // Only visibility changes: a loaded ad is kept and can come back at once.
    if (_banner && _banner->unit == adUnitId)
        _banner->visible = false;
    if (_screens)
        _screens->Refresh();
}

bool SimulatedAdNetwork::BannerShown() const {
    return _banner && _banner->visible && _banner->loaded;
}

void SimulatedAdNetwork::ClickBanner() {
    if (!BannerShown())
        return;
    _log.push_back("viewer clickBanner");
    Queue(Format::Banner, EventKind::Clicked, _banner->unit);
}

// Time and delivery.

void SimulatedAdNetwork::Advance(double now) {
    // Clearing the flag makes this report once. `_initialized` waits for Deliver, so the SDK
    // counts as started only when its subscribers are told.
    if (_starting && now >= _startDue) {
        _starting = false;
        _pending.push_back({true, {}});
        _log.push_back(std::string("event sdkInitialized ") + ToString(settings.consent));
    }
    // Handlers do not run in here, so the map cannot change under the loop. Loads that fall due in
    // the same step report in key order, not by due time.
    for (auto& [key, unit] : _units) {
        if (unit.state != Unit::State::Loading || now < unit.due)
            continue;
        // A load without an ad goes back to Idle, which is what lets the unit be loaded again.
        unit.state = unit.fills ? Unit::State::Ready : Unit::State::Idle;
        Queue(key.first, unit.fills ? EventKind::Loaded : EventKind::LoadFailed, key.second,
              unit.fills ? "" : "no fill");
    }
    if (_shown) {
        const double elapsed = now - _shown->start;
        // Tested before the reward, so an ad closed early earns none even if this step also passes
        // its end.
        if (_shown->earlyAt >= 0 && elapsed >= _shown->earlyAt) {
            _log.push_back("viewer close (early)");
            EndShown();
        } else {
            // The flag keeps the reward to one per ad, as an ad the player leaves open comes
            // through here at each step.
            if (_shown->format == Format::Rewarded && !_shown->rewarded && elapsed >= _shown->length) {
                _shown->rewarded = true;
                Queue(Format::Rewarded, EventKind::RewardReceived, _shown->unit);
            }
            // Comes after the reward so that RewardReceived is queued ahead of Hidden.
            if (settings.viewer == Viewer::Watch && elapsed >= _shown->length) {
                _log.push_back("viewer close (at the end)");
                EndShown();
            }
        }
    }
    if (_banner && now >= _banner->due) {
        if (_banner->loading) {
            _banner->loading = false;
            // Once an ad was loaded the banner stays loaded; a failed refresh reports the failure
            // but does not take the banner down.
            _banner->loaded = _banner->loaded || _banner->fills;
            Queue(Format::Banner, _banner->fills ? EventKind::Loaded : EventKind::LoadFailed, _banner->unit,
                  _banner->fills ? "" : "no fill");
            // The interval counts from the end of the load: one finished at 1.1 with 30 seconds
            // refreshes at 31.1. Infinity is never reached, so with 0 even a failed first load is
            // not retried.
            _banner->due = settings.bannerRefreshSeconds > 0 ? now + settings.bannerRefreshSeconds : INFINITY;
        } else if (_banner->visible || !_banner->loaded) {
            // A shown banner (or one that has none yet) loads its next ad; the one on screen stays meanwhile.
            _banner->loading = true;
            _banner->fills = !Draw(settings.loadFailRate);
            _banner->due = now + LoadDelay();
            if (_banner->fills)
                _banner->house = NextHouse();
        } else {
            // A hidden banner that has an ad draws nothing and looks again one interval later.
            _banner->due = now + settings.bannerRefreshSeconds;
        }
    }
}

// The time is read once and kept, so Now() has a value to fall back on without a scene. Events
// that Advance queues here go out in this same poll.
void SimulatedAdNetwork::Poll() {
    const double now = Now();
    _lastNow = now;
    Advance(now);
    // Only what was due before the handlers ran: what they cause comes at the next poll.
    for (size_t due = _pending.size(); due > 0 && !_pending.empty(); --due) {
        // Taken off the queue before delivery, as handlers may add to it or poll again.
        const Pending pending = std::move(_pending.front());
        _pending.pop_front();
        Deliver(pending);
    }
    if (_screens)
        _screens->Refresh();
}

void SimulatedAdNetwork::Queue(Format format, EventKind kind, const std::string& unit, std::string error) {
    _log.push_back(std::string("event ") + ToString(format) + " " + ToString(kind) + " " + unit +
                   (error.empty() ? "" : " (" + error + ")"));
    // `error` is moved only here, after the log line above has read it.
    _pending.push_back({false, {format, kind, unit, std::move(error)}});
}

void SimulatedAdNetwork::Deliver(const Pending& pending) {
    if (pending.initialized) {
        // Set before the handlers run, so that they can load ads and create the banner straight
        // away.
        _initialized = true;
        const Configuration configuration{settings.consent};
        // Handlers may subscribe or unsubscribe while they run, which would invalidate a loop over
        // the member itself.
        const auto handlers = _initHandlers;
        for (const auto& entry : handlers)
            if (std::any_of(_initHandlers.begin(), _initHandlers.end(),
                            [&](const auto& h) { return h.first == entry.first; }))
                GuardContent("ad network start-up", nullptr, [&] { entry.second(configuration); });
        return;
    }
    const Event& e = pending.event;
    const auto handlers = _eventHandlers;
    // Looking each number up again skips a handler that an earlier one has just unsubscribed. One
    // added meanwhile is not in the copy and hears the next event first.
    for (const auto& entry : handlers)
        if (std::any_of(_eventHandlers.begin(), _eventHandlers.end(),
                        [&](const auto& h) { return h.first == entry.first; }))
            GuardContent("ad network event", nullptr, [&] { entry.second(e); });
}

// The draw is at least 0 and below 1, so the strict comparison makes rate 0 never true and rate 1
// always true.
bool SimulatedAdNetwork::Draw(double rate) {
    // Always one draw, so that the sequence of outcomes does not depend on which rates are 0 or 1.
    const double u = static_cast<double>(_random.Bits() >> 11) * 0x1.0p-53;
    return u < rate;
}

double SimulatedAdNetwork::LoadDelay() {
    const double u = static_cast<double>(_random.Bits() >> 11) * 0x1.0p-53;
    // A setting of 1 second gives 0.75 up to just under 1.25; 0 gives no delay but still uses a
    // draw.
    return settings.loadSeconds * (0.75 + 0.5 * u);
}

// Takes the ads in turn: with three, 0, 1, 2, then 0 again. The empty case avoids a division by
// zero, and House then supplies a plain ad.
size_t SimulatedAdNetwork::NextHouse() {
    return houseAds.empty() ? 0 : _nextHouse++ % houseAds.size();
}

const SimulatedAdNetwork::HouseAd& SimulatedAdNetwork::House(size_t index) const {
    static const HouseAd plain{"House ad", "", "", {0.1f, 0.1f, 0.2f, 1}, {1, 0.6f, 0.1f, 1}, Color::White()};
    // The index is wrapped again because the list is public and may have shrunk since it was
    // taken: 2 in a list of two gives ad 0. The reference lasts only until the list changes.
    return houseAds.empty() ? plain : houseAds[index % houseAds.size()];
}

} // namespace Engine
