#pragma once

#include "engine/core/Json.h"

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
    /// The array parsed from its JSON text; a text that is not a JSON array of T throws the JSON library's error.
    template <class T> static std::vector<T> FromJson(const std::string& str) {
        const Engine::Json wrapper = Engine::Json::parse("{\"data\":" + str + "}");
        return wrapper.at("data").get<std::vector<T>>();
    }
};

} // namespace Korvel
