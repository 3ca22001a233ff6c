#pragma once

#include <string>
#include <vector>

namespace Engine {

/// The rate-this-game pop-up: a dialog over the game that asks the player to rate it and sends those who agree to
/// the game's store page. It keeps its own rules for when it may appear (a forced show skips them). Main thread only.
class RatePopupSdk {
public:
    virtual ~RatePopupSdk() = default;
    /// The game's store identifiers on the other mobile platform and on this one.
    virtual void SetStoreIds(const std::string& otherPlatformId, const std::string& thisPlatformId) = 0;
    /// Whether the pop-up is open now.
    virtual bool IsShowing() const = 0;
    /// Opens the pop-up when its rules allow, or whatever they say when `force` is true.
    virtual void Show(bool force) = 0;
};

/// A pop-up that only records what it is asked and is open between a Show and a Close, for tests and headless runs.
class RecordingRatePopupSdk final : public RatePopupSdk {
public:
    std::string otherPlatformId, thisPlatformId;
    std::vector<bool> shows; ///< the `force` of each Show, in order
    bool showing = false;

    void SetStoreIds(const std::string& otherPlatform, const std::string& thisPlatform) override {
        otherPlatformId = otherPlatform;
        thisPlatformId = thisPlatform;
    }
    bool IsShowing() const override { return showing; }
    void Show(bool force) override {
        shows.push_back(force);
        showing = true;
    }
    void Close() { showing = false; }
};

} // namespace Engine
