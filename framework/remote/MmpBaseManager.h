#pragma once

#include "framework/core/BaseManager.h"

#include <string>

namespace Korvel::Tessel {

/// Base of the attribution wrappers that MmpManager starts once the ad network has started.
class MmpBaseManager : public BaseManager {
    ENGINE_COMPONENT(MmpBaseManager, BaseManager)
public:
    virtual void Init() {}
    virtual void SendEvent(const std::string& eventName) { (void)eventName; }
    virtual void SetConsent(bool consent) { (void)consent; }

protected:
    MmpBaseManager() = default;
};

} // namespace Korvel::Tessel
