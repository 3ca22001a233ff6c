#include "framework/ads/NoInternetManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/platform/Reachability.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(NoInternetManager) {
    t.Field("canvas", &NoInternetManager::canvas)
        .Method("CheckInternet", &NoInternetManager::CheckInternet)
        .Method("Hide", &NoInternetManager::Hide);
}

void NoInternetManager::OnCreate() {
    BaseManager::OnCreate();
    if (Engine::SceneObject* notice = canvas.Get())
        notice->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    Engine::Reachability* network = Engine::Services::Get<Engine::Reachability>();
    // A device that cannot tell is taken to be online: the notice would otherwise cover the game for good.
    const bool offline = network && !network->IsReachable();
    if (Engine::SceneObject* notice = canvas.Get())
        if (notice->ActiveSelf() != offline)
            notice->SetActive(offline);
}

void NoInternetManager::Hide() {
    if (Engine::SceneObject* notice = canvas.Get())
        notice->SetActive(false);
}

} // namespace Korvel::Tessel
