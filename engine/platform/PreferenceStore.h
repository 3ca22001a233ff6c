#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

/// One stored value. The index is the kind: 0 a 32-bit integer, 1 a 32-bit float, 2 a text.
using PreferenceValue = std::variant<int32_t, float, std::string>;

/// The player's persistent key-value store: a flat map from text keys to 32-bit integers, 32-bit floats and texts.
/// Keys are any text, the empty one included. A read gives the caller's default when the key is absent and also
/// when it was last written as another kind (an integer read as a float gives the default, not a conversion).
/// Writes are visible to reads at once, whether or not they reached permanent storage. Main thread only.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    /// Whether `key` holds a value of any kind.
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// The value at `key`, or nullptr when there is none.
    const PreferenceValue* Find(std::string_view key) const;
    /// Every key, in byte order.
    std::vector<std::string> Keys() const;

    void SetInt(std::string_view key, int value) { Write(key, PreferenceValue(int32_t{value})); }
    void SetFloat(std::string_view key, float value) { Write(key, PreferenceValue(value)); }
    void SetString(std::string_view key, std::string_view value) { Write(key, PreferenceValue(std::string(value))); }
    /// Replaces whatever `key` held, of any kind.
    virtual void Write(std::string_view key, PreferenceValue value) = 0;
    /// Removes `key`; nothing happens when it is absent.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void DeleteAll() = 0;
    /// Makes every value written so far durable before returning, held ones included; false when that failed
    /// (logged).
    virtual bool Save() = 0;
    /// Holds the writes from now on back from permanent storage until the matching EndBatch, so that they reach it
    /// together when the outermost batch ends: a crash before then keeps none of them. Reads see them at once.
    /// Batches nest; a store that keeps nothing on disk ignores them.
    virtual void BeginBatch() {}
    /// Ends a batch; the last one to end writes the held values in one go. An EndBatch without a batch does nothing.
    virtual void EndBatch() {}

protected:
    using ValueMap = std::map<std::string, PreferenceValue, std::less<>>;
    /// The values as the game sees them; implementations keep it current with every write.
    ValueMap _values;
};

} // namespace Engine
