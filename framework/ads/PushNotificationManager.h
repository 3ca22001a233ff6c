#pragma once

#include "framework/core/BaseManager.h"

#include <string>

namespace Korvel::Tessel {

/// Local notifications. This platform schedules none: the status reads "" and deleting one does nothing.
class PushNotificationManager : public BaseManager {
    ENGINE_COMPONENT(PushNotificationManager, BaseManager)
public:
    std::string GetStatus() const { return ""; }
    void DeleteNotification(const std::string&) {}
};

} // namespace Korvel::Tessel
