#pragma once

#include "framework/remote/MmpBaseManager.h"

#include <string>

namespace Engine {
class KeyAttributionClient;
}

namespace Korvel::Tessel {

/// Drives the key-based attribution SDK: connects once (at Init, or at a resume if Init never came), sends
/// events and passes the player's consent on.
class TenjinManager : public MmpBaseManager {
    ENGINE_COMPONENT(TenjinManager, MmpBaseManager)
public:
    /// The attribution service's API key (32 upper-case letters and digits); a secret from the settings, empty
    /// until the application sets it, and never logged.
    static inline std::string API_KEY;

    /// Gets the client and connects, once; without an API key it warns and does nothing.
    void Init() override;
    void SendEvent(const std::string& eventName) override;
    void SetConsent(bool consent) override;
    /// A bucket of the interstitials displayed so far: 0 to 7.
    int GetInters() const;
    /// A bucket of the rewarded ads displayed so far: 0 to 56 in steps of 8, so that it adds to GetInters.
    int GetRewards() const;
    static int InterBucket(int count);
    static int RewardBucket(int count);

    bool HasClient() const { return _tenjin != nullptr; }

protected:
    void OnPause(bool paused) override;
    // The client belongs to the SDK; nothing to undo at destruction.
    void OnDestroyed() override {}

private:
    Engine::KeyAttributionClient* _tenjin = nullptr;
    bool _warned = false;
};

} // namespace Korvel::Tessel
