#pragma once

#include "engine/core/Json.h"
#include "engine/platform/JsonRecord.h"

#include <string>
#include <vector>

namespace Korvel {

/// Reads and writes a JSON array of records through a one-field wrapper record, as a record-only JSON utility
/// must: {"data": [...]}.
class JsonUtilityArray {
public:
    template <class T> struct ObjectJson { std::vector<T> data; };

    /// The compact JSON text of the array alone: the wrapper's text without its first 8 and its last character.
    template <class T> static std::string ToJson(const std::vector<T>& data) {
        Engine::Json wrapper;
        wrapper["data"] = data;
        const std::string text = wrapper.dump();
        return text.substr(8, text.size() - 9);
    }
    /// The array parsed from its JSON text. A text that is not a JSON array of T gives an empty array and, when
    /// `error` is given, says why there (an empty `error` means the text was read).
    template <class T> static std::vector<T> FromJson(const std::string& str, std::string* error = nullptr) {
        std::vector<T> out;
        std::string why;
        if (!Engine::FromJsonText(str, out, why) && error)
            *error = why.empty() ? "not a JSON array" : why;
        return out;
    }
};

} // namespace Korvel
