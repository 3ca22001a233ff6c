#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

/// The ad-mediation SDK's full-screen ads, as the ad manager uses them. Main thread only.
class AdMediationSdk {
public:
    enum class Format { Interstitial, Rewarded };

    virtual ~AdMediationSdk() = default;
    /// Whether an ad of `format` has loaded and can be shown now.
    virtual bool IsLoaded(Format format) const = 0;
    /// Shows the loaded ad of `format`. `closed(rewarded)` runs exactly once, later and on the main thread, when the
    /// player closes the ad; `rewarded` is true only for a rewarded ad watched to the end. Returns false, and never
    /// calls `closed`, when no ad is loaded or the display failed.
    virtual bool Show(Format format, std::function<void(bool rewarded)> closed) = 0;
};

/// "interstitial" or "rewarded", as logs and the state dump write a format.
const char* ToString(AdMediationSdk::Format format);

/// An ad network whose answers a test or a script sets: which formats are loaded, whether a rewarded ad is watched
/// through or closed early, whether the display fails, and whether a shown ad closes by itself at the next Poll or
/// stays up until Close. Records its calls and events in order (the latest RECORD_LIMIT), for the state dump and
/// tests.
class ScriptedAdMediationSdk final : public AdMediationSdk {
public:
    bool interstitialLoaded = false;
    bool rewardedLoaded = false;
    bool watchedThrough = true; ///< a rewarded ad is watched to its end (false: closed early)
    bool failDisplay = false;   ///< Show reports a display failure
    bool closeByItself = true;  ///< a shown ad closes at the next Poll; otherwise at Close

    /// "show interstitial", "display failed rewarded", "closed rewarded (watched)", "closed rewarded (early)", ...
    std::vector<std::string> events;

    bool IsLoaded(Format format) const override;
    bool Show(Format format, std::function<void(bool rewarded)> closed) override;

    /// Whether an ad is up.
    bool Showing() const { return static_cast<bool>(_closed); }
    /// Closes the ad that is up, as the player's close button does; nothing when none is.
    void Close();
    /// Once per frame: closes an ad that closes by itself.
    void Poll();

private:
    Format _format = Format::Interstitial;
    std::function<void(bool)> _closed;
};

} // namespace Engine
