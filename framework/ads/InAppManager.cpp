/*
 * Answers purchase calls with a log line each; the ad removal goes through the general purchase
 * path with the configured product identifier.
 */
#include "framework/ads/InAppManager.h"

#include "engine/core/Log.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(InAppManager) {}

std::string InAppManager::GetProductPrice(const std::string&) const {
    return "";
}

void InAppManager::BuyProductID(const std::string& productId) {
    Engine::Log::Info("[InApp] no store on this platform: " + productId + " not bought");
}

// Without a configuration the identifier is empty, and the request is still logged.
void InAppManager::BuyProductIDAdsRemove() {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    BuyProductID(config ? config->InAppRemoveAds : std::string());
}

void InAppManager::RestorePurchases() {
    Engine::Log::Info("[InApp] no store on this platform: nothing to restore");
}

} // namespace Korvel::Tessel
