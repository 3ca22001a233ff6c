#pragma once

#include "foundation/ZOBehaviour.h"

#include <string>

namespace Engine {
class PreferenceStore;
}

namespace Korvel {

/// A store over the player's preference store that decorates every key with a prefix and a version
/// (stored key = prefix + key + decimal version) and keeps booleans as the integers 1 and 0. The stored keys are a
/// persisted format: builds must keep reading what earlier builds wrote.
class ADataManager : public ZOBehaviour {
    ENGINE_COMPONENT(ADataManager, ZOBehaviour)
public:
    ADataManager(std::string p = "", int v = 1) : _prefix(std::move(p)), _version(v) {}

    /// prefix + key + decimal version: "LEVEL" → "LEVEL1" with the empty prefix and version 1.
    std::string GetKey(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    /// Clears the whole preference store (every key, whoever wrote it) when `forceDeletion`; otherwise nothing.
    void DeleteAll(bool forceDeletion);
    /// Makes every value written so far durable now.
    void ForceSave();

    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value) const;
    void SetString(const std::string& key, const std::string& value);
    /// True exactly when the stored integer is 1; an absent key gives `defaultValue`.
    bool GetBool(const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& key, bool value);

protected:
    /// The store in use; logs once and returns nullptr when the application installed none.
    Engine::PreferenceStore* Store() const;

private:
    std::string _prefix;
    int _version;
};

} // namespace Korvel
