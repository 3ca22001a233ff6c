/*
 * Starts the Facebook SDK if the configuration holds an application id, then reports activation
 * once the SDK is ready. Start-up may finish later through a callback, and visibility callbacks
 * freeze or resume game time.
 */
#include "framework/remote/FBManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/sdk/SocialSdk.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(FBManager) {
    t.Order(-10);
}

void FBManager::OnCreate() {
    BaseManager::OnCreate();
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    if (!config || config->FbAppId.empty()) {
        ZOConfig::LogWarning("[Facebook] not init");
        return;
    }
    // Set before the SDK is started, because both callbacks do nothing while it is false. It says
    // that an id is configured, not that the SDK is running.
    _isEnable = true;
    Engine::SocialSdk* sdk = Engine::Services::Get<Engine::SocialSdk>();
    if (!sdk)
        return;
    // An SDK that is already running needs no second Init, so activation is reported at once.
    if (sdk->IsInitialized()) {
        InitCallback();
        return;
    }
    // The SDK calls back from a later poll; this wrapper may be gone by then.
    const Engine::Handle<FBManager> self(this);
    sdk->Init(
        [self] {
            if (self)
                self->InitCallback();
        },
        [self](bool isGameShown) {
            if (self)
                self->OnGameVisibility(isGameShown);
        });
}

void FBManager::InitCallback() {
    if (!_isEnable)
        return;
    Engine::SocialSdk* sdk = Engine::Services::Get<Engine::SocialSdk>();
    // Being called back does not prove success, so the state is checked again before activation.
    if (sdk && sdk->IsInitialized())
        sdk->ActivateApp();
    else
        Engine::Log::Error("Failed to Initialize the Facebook SDK");
}

void FBManager::OnGameVisibility(bool isGameShown) {
    // Resuming sets the scale to 1, not to whatever it was before the SDK covered the game.
    if (_isEnable)
        GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

} // namespace Korvel::Tessel
