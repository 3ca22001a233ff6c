#pragma once

#include "engine/core/Log.h"
#include "engine/platform/JsonRecord.h"
#include "foundation/ZOBehaviour.h"

#include <string>
#include <vector>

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

    /// The record stored at `key` (any type the JSON utility reads: ENGINE_JSON_RECORD records, numbers, maps), or
    /// `defaultValue` when the key is absent or its entry does not read as a T (logged).
    template <class T> T GetObject(const std::string& key, const T& defaultValue) const;
    /// Stores `value` at `key` as its compact JSON text, so that the next build reads it back as it was written.
    template <class T> void SetObject(const std::string& key, const T& value) {
        SetString(key, Engine::ToJsonText(value));
    }
    /// The array stored at `key` as a JSON array of records, or `defaultValue` as for GetObject.
    template <class T> std::vector<T> GetArray(const std::string& key, const std::vector<T>& defaultValue) const {
        return GetObject<std::vector<T>>(key, defaultValue);
    }
    template <class T> void SetArray(const std::string& key, const std::vector<T>& value) { SetObject(key, value); }

protected:
    /// The store in use; logs once and returns nullptr when the application installed none.
    Engine::PreferenceStore* Store() const;

private:
    std::string _prefix;
    int _version;
};

template <class T> T ADataManager::GetObject(const std::string& key, const T& defaultValue) const {
    if (!HasKey(key))
        return defaultValue;
    T value = defaultValue;
    std::string error;
    // A text entry is read as JSON; an entry of another kind reads as the empty text, which is not JSON either.
    if (!Engine::FromJsonText(GetString(key, ""), value, error)) {
        Engine::Log::Warning("stored value " + GetKey(key) + " is not readable, the default is used: " + error);
        return defaultValue;
    }
    return value;
}

} // namespace Korvel
