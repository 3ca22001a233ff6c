/*
 * Only registers the component, as its methods are defined in the header.
 */
#include "framework/ads/PushNotificationManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(PushNotificationManager) {}

} // namespace Korvel::Tessel
