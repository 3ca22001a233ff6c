#pragma once

#include "framework/core/BaseManager.h"

#include <string>
#include <vector>

namespace Korvel::Tessel {

class AdjustManager;
class MmpBaseManager;
class TenjinManager;

/// Holds the attribution wrappers that the configuration enables and starts them when the ad network has started.
class MmpManager : public BaseManager {
    ENGINE_COMPONENT(MmpManager, BaseManager)
public:
    Engine::Handle<AdjustManager> adjustManager;
    Engine::Handle<TenjinManager> tenjinManager;

    /// Activates each enabled wrapper's object and starts it; the ad manager calls it once its SDK has started.
    void Init();
    void SendEvent(const std::string& eventName);
    void SetConsent(bool consent);
    /// The enabled wrappers that are still alive, in order.
    std::vector<MmpBaseManager*> Mmps() const;

protected:
    void OnCreate() override;

private:
    std::vector<Engine::Handle<MmpBaseManager>> _mmps;
};

} // namespace Korvel::Tessel
