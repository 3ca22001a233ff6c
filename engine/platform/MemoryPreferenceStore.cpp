/*
 * Keeps preferences in the inherited `_values` map alone, replacing the value of a known key.
 */
#include "engine/platform/MemoryPreferenceStore.h"

namespace Engine {

void MemoryPreferenceStore::Write(std::string_view key, PreferenceValue value) {
    const auto it = _values.find(key);
    // Only a new key is copied into a string.
    if (it != _values.end())
        it->second = std::move(value);
    else
        _values.emplace(std::string(key), std::move(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
}

} // namespace Engine
