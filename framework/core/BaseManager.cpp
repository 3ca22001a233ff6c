#include "framework/core/BaseManager.h"

#include "engine/core/Scene.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

Engine::Handle<ZOManager> BaseManager::ZOMANAGER;

ENGINE_REGISTER(BaseManager) {}

void BaseManager::ResetShared() {
    ZOMANAGER = {};
}

bool BaseManager::IsInit() const {
    return static_cast<bool>(ZOMANAGER);
}

void BaseManager::OnCreate() {
    if (IsInit())
        return;
    for (Engine::SceneObject* root : GetScene().Roots()) {
        if (!ZOMANAGER)
            ZOMANAGER.Reset(root->GetComponentInChildren<ZOManager>(true));
        if (IsInit())
            return;
    }
}

void BaseManager::OnDestroyed() {
    if (!isQuitting)
        OnDestroyNotQuitting();
}

} // namespace Korvel::Tessel
