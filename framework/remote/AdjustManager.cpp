/*
 * Reads the app token from the hub's configuration and starts the attribution SDK with it, doing
 * nothing further when either the token or the SDK is missing.
 */
#include "framework/remote/AdjustManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/sdk/TokenAttributionSdk.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(AdjustManager) {
    t.Order(-10);
}

void AdjustManager::Init() {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    // A missing configuration takes the same path as an empty token. Both are checked before the
    // SDK is looked up, so the warning appears even where no SDK is registered.
    if (!config || config->MmpAdjustAppToken.empty()) {
        Engine::Log::Warning("[ADJUST] you active adjust but you forget the AppToken");
        return;
    }
    Engine::TokenAttributionSdk* sdk = Engine::Services::Get<Engine::TokenAttributionSdk>();
    if (!sdk)
        return;
    Engine::TokenAttributionConfig start;
    start.appToken = config->MmpAdjustAppToken;
    start.environment = Engine::TokenAttributionConfig::Environment::Production;
    start.allowSuppressLog = true;
    start.logLevel = Engine::TokenAttributionConfig::LogLevel::Suppress;
    sdk->Start(start);
}

} // namespace Korvel::Tessel
