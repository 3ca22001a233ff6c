/*
 * Answers typed reads of the player's values from the map in memory, which the derived stores keep
 * current. The getters go through Find and fall back to the caller's default, so a read neither
 * touches storage nor reports an error.
 */
#include "engine/platform/PreferenceStore.h"

namespace Engine {

static_assert(sizeof(int) == sizeof(int32_t), "stored integers are the game's int");

const PreferenceValue* PreferenceStore::Find(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const PreferenceValue* value = Find(key);
    const int32_t* stored = value ? std::get_if<int32_t>(value) : nullptr;
    return stored ? *stored : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const PreferenceValue* value = Find(key);
    // get_if gives null for another kind, so 5 stored as an integer and read here yields the
    // default, not 5.0.
    const float* stored = value ? std::get_if<float>(value) : nullptr;
    return stored ? *stored : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PreferenceValue* value = Find(key);
    const std::string* stored = value ? std::get_if<std::string>(value) : nullptr;
    return stored ? *stored : std::string(defaultValue);
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values)
        keys.push_back(key);
    return keys;
}

} // namespace Engine
