#include "framework/core/BaseManager.h"

#include "engine/core/Scene.h"
#include "framework/core/ZOManager.h"

// The cross-promotion box has sources of its own; until its type is part of the build CROSSPROMO stays empty.
#if __has_include("framework/ads/Ads.h")
#include "framework/ads/Ads.h"
#define HD_HAS_CROSS_PROMOTION_BOX 1
#endif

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
        if (!ZOMANAGER)
            ZOMANAGER.Reset(root->GetComponentInChildren<ZOManager>(true));
#ifdef HD_HAS_CROSS_PROMOTION_BOX
        if (!CROSSPROMO)
            CROSSPROMO.Reset(root->GetComponentInChildren<Ads>(true));
#endif
        if (IsInit())
            return;
    }
}

void BaseManager::OnDestroyed() {
    if (!isQuitting)
        OnDestroyNotQuitting();
}

} // namespace Korvel::Tessel
