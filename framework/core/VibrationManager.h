#pragma once

#include "engine/sdk/HapticsSdk.h"
#include "framework/core/BaseManager.h"

#include <string>
#include <unordered_map>

namespace Korvel::Tessel {

/// Turns the game's haptic requests into haptics of the device, when the configuration and the player allow them;
/// a request repeating the same kind and key sooner than its interval (seconds of game time) after the previous one
/// is dropped.
class VibrationManager : public BaseManager {
    ENGINE_COMPONENT(VibrationManager, BaseManager)
public:
    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    /// A heavy impact above strength 0.66, a medium one above 0.33, a light one otherwise.
    void SmartImpact(float impact, float delta = 0.03f, const std::string& key = "");

    /// Throttle key ("HeavyImpact-" + key, ...) → game-clock time until which that request is dropped.
    const std::unordered_map<std::string, double>& Throttles() const { return _vibrations; }

private:
    void _VibrationCheck(Engine::HapticKind kind, float delta, const std::string& key);
    void _Vibration(Engine::HapticKind kind, float delta, const std::string& key);
    bool Allowed() const;

    std::unordered_map<std::string, double> _vibrations;
};

} // namespace Korvel::Tessel
