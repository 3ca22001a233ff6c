/*
 * Shares two static handles among the services, filled from the scene's roots as services are
 * created.
 */
#include "framework/core/BaseManager.h"

#include "engine/core/Scene.h"
#include "framework/ads/Ads.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

Engine::Handle<ZOManager> BaseManager::ZOMANAGER;
Engine::Handle<Ads> BaseManager::CROSSPROMO;

ENGINE_REGISTER(BaseManager) {}

void BaseManager::ResetShared() {
    ZOMANAGER = {};
    CROSSPROMO = {};
}

bool BaseManager::IsInit() const {
    return ZOMANAGER && CROSSPROMO;
}

void BaseManager::OnCreate() {
    if (IsInit())
        return;
    for (Engine::SceneObject* root : GetScene().Roots()) {
        // A handle already filled is kept and only the missing one is sought; the scan ends at the
        // root that completes the pair.
        if (!ZOMANAGER)
            ZOMANAGER.Reset(root->GetComponentInChildren<ZOManager>(true));
        if (!CROSSPROMO)
            CROSSPROMO.Reset(root->GetComponentInChildren<Ads>(true));
        if (IsInit())
            return;
    }
}

void BaseManager::OnDestroyed() {
    // OnQuit must have set the flag before destruction for the hook to be skipped.
    if (!isQuitting)
        OnDestroyNotQuitting();
}

} // namespace Korvel::Tessel
