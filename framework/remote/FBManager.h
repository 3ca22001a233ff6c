#pragma once

#include "framework/core/BaseManager.h"

namespace Korvel::Tessel {

/// Starts the social network's SDK when the configuration names an application for it, reports the
/// application's activation, and stops game time while the SDK's own screens cover the game.
class FBManager : public BaseManager {
    ENGINE_COMPONENT(FBManager, BaseManager)
public:
    /// The SDK has finished starting: reports the activation, or logs that it could not start.
    void InitCallback();
    /// The SDK covers the game (false) or shows it again (true).
    void OnGameVisibility(bool isGameShown);
    bool IsEnabled() const { return _isEnable; }

protected:
    void OnCreate() override;

private:
    bool _isEnable = false;
};

} // namespace Korvel::Tessel
