/*
 * Passes start, events and consent on to the enabled attribution wrappers. OnCreate fills _mmps
 * once from the configuration, and the other calls go through Mmps. Without a configuration the
 * list stays empty and those calls do nothing.
 */
#include "framework/remote/MmpManager.h"

#include "framework/core/ZOManager.h"
#include "framework/remote/AdjustManager.h"
#include "framework/remote/TenjinManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(MmpManager) {
    t.Order(-10).Field("adjustManager", &MmpManager::adjustManager).Field("tenjinManager", &MmpManager::tenjinManager);
}

void MmpManager::OnCreate() {
    BaseManager::OnCreate();
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    if (!config)
        return;
    if (config->MmpAdjust && adjustManager)
        _mmps.emplace_back(adjustManager.Get());
    if (config->MmpTenjin && tenjinManager)
        _mmps.emplace_back(tenjinManager.Get());
}

// Built afresh on each call, so a wrapper destroyed since OnCreate drops out without _mmps being
// changed.
std::vector<MmpBaseManager*> MmpManager::Mmps() const {
    std::vector<MmpBaseManager*> alive;
    for (const auto& m : _mmps)
        if (m)
            alive.push_back(m.Get());
    return alive;
}

void MmpManager::Init() {
    for (MmpBaseManager* m : Mmps()) {
        // Activation comes first, so that the wrapper's start finds its object active.
        m->Owner()->SetActive(true);
        m->Init();
    }
}

void MmpManager::SendEvent(const std::string& eventName) {
    for (MmpBaseManager* m : Mmps())
        m->SendEvent(eventName);
}

void MmpManager::SetConsent(bool consent) {
    for (MmpBaseManager* m : Mmps())
        m->SetConsent(consent);
}

} // namespace Korvel::Tessel
