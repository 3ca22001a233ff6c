#pragma once

#include "framework/core/BaseManager.h"

namespace Korvel::Tessel {

/// Sets up and opens the rate-this-game pop-up. While it is open the ad manager shows no interstitial.
class RateManager : public BaseManager {
    ENGINE_COMPONENT(RateManager, BaseManager)
public:
    /// Whether a rate pop-up is open now.
    bool IsShow() const;
    /// Asks the pop-up to open; `force` skips its own rules for when it may.
    void Show(bool force = false);
    /// After a game: a won one opens the pop-up when the configuration's RateBoxShow is on.
    void OnGameFinished(bool levelComplete);

protected:
    /// With RateBoxShow on, gives the pop-up the store identifiers: appleId for the other platform, the package
    /// identifier for this one.
    void OnFirstRun() override;
};

} // namespace Korvel::Tessel
