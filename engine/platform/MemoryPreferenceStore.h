#pragma once

#include "engine/platform/PreferenceStore.h"

namespace Engine {

/// A preference store that lives only as long as the object: for unit tests and for runs that must leave no
/// trace. Save always succeeds and is counted.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    void Write(std::string_view key, PreferenceValue value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { _values.clear(); }
    bool Save() override {
        ++_saves;
        return true;
    }
    /// How many times Save was called.
    int SaveCount() const { return _saves; }

private:
    int _saves = 0;
};

} // namespace Engine
