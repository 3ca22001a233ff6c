/*
 * Each public request joins its kind's name to the caller's key, so one key used with two kinds is
 * throttled separately. The request then passes the permission test and the time test before it
 * reaches the haptics service. The map of deadlines is the only state: _VibrationCheck reads it
 * and _Vibration writes it.
 */
#include "framework/core/VibrationManager.h"

#include "engine/core/Services.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(VibrationManager) {
    t.Order(-10);
}

void VibrationManager::Selection(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::Selection, delta, "Selection-" + key);
}
void VibrationManager::Success(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::Success, delta, "Success-" + key);
}
void VibrationManager::Warning(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::Warning, delta, "Warning-" + key);
}
void VibrationManager::Failure(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::Failure, delta, "Failure-" + key);
}
void VibrationManager::LightImpact(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::LightImpact, delta, "LightImpact-" + key);
}
void VibrationManager::MediumImpact(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::MediumImpact, delta, "MediumImpact-" + key);
}
void VibrationManager::HeavyImpact(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::HeavyImpact, delta, "HeavyImpact-" + key);
}
void VibrationManager::RigidImpact(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::RigidImpact, delta, "RigidImpact-" + key);
}
void VibrationManager::SoftImpact(float delta, const std::string& key) {
    _VibrationCheck(Engine::HapticKind::SoftImpact, delta, "SoftImpact-" + key);
}

// Both limits are exclusive: exactly 0.33f is light and exactly 0.66f is medium. The strengths
// throttle apart, so 0.5 followed at once by 0.9 plays both.
void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    if (impact > 0.66f)
        HeavyImpact(delta, key);
    else if (impact > 0.33f)
        MediumImpact(delta, key);
    else
        LightImpact(delta, key);
}

// A missing hub, configuration or data manager counts as a refusal. The switches are read at each
// request, so a toggle applies from the next one.
bool VibrationManager::Allowed() const {
    const ZOManager* hub = zoManager();
    if (!hub)
        return false;
    const ZOConfig* config = hub->zoConfig.get();
    const ZODataManager* settings = hub->dataManager();
    return config && config->Vibration && settings && settings->GetVibration();
}

void VibrationManager::_VibrationCheck(Engine::HapticKind kind, float delta, const std::string& key) {
    if (!Allowed())
        return;
    const auto it = _vibrations.find(key);
    // With a delta of 0.5, a request played at 10 s blocks its key until 10.5; one at 10.4 is
    // dropped without moving that deadline, and one at 10.5 plays.
    if (it != _vibrations.end() && GetTime().PreciseSeconds() < it->second)
        return;
    _Vibration(kind, delta, key);
}

void VibrationManager::_Vibration(Engine::HapticKind kind, float delta, const std::string& key) {
    // The deadline is stored even when no haptics service is installed.
    _vibrations[key] = GetTime().PreciseSeconds() + delta;
    if (Engine::HapticsSdk* haptics = Engine::Services::Get<Engine::HapticsSdk>())
        haptics->Play(kind);
}

} // namespace Korvel::Tessel
