#pragma once

#include "engine/core/Json.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

/// Compact JSON text (no spaces or line breaks). Text that is not valid UTF-8 is written with replacement
/// characters instead of failing.
std::string JsonText(const Json& value);
/// Parses `text`; false with `error` ("parse error at line 3, column 7: ...") when it is not JSON.
bool ParseJson(std::string_view text, Json& out, std::string& error);
/// Reads and parses `file`; false with `error` naming the file and the place in it.
bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

/// A JSON document that does not fit a record; `what()` is "/member/member: what is wrong".
class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Detail {
[[noreturn]] void ThrowRecordError(std::string_view member, const char* what);
void RequireObject(const Json& j);
template <class M> void ReadMember(const Json& j, const char* name, M& member, const M& fallback) {
    const auto it = j.find(name);
    if (it == j.end()) {
        member = fallback;
        return;
    }
    try {
        it->get_to(member);
    } catch (const std::exception& e) {
        ThrowRecordError(name, e.what());
    }
}
} // namespace Detail

/// The compact JSON text of a record (or of any value Json can hold: vectors of records, maps, numbers).
template <class T> std::string ToJsonText(const T& value) {
    return JsonText(Json(value));
}

/// Reads `json` into `out`; on failure returns false with `error` and leaves `out` unchanged.
template <class T> bool FromJson(const Json& json, T& out, std::string& error) {
    try {
        T value = json.get<T>();
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

/// Parses `text` and reads it into `out`; on failure returns false with `error` and leaves `out` unchanged.
template <class T> bool FromJsonText(std::string_view text, T& out, std::string& error) {
    Json json;
    return ParseJson(text, json, error) && FromJson(json, out, error);
}

} // namespace Engine

#define ENGINE_JSON_WRITE_MEMBER(member) engine_json_j[#member] = engine_json_r.member;
#define ENGINE_JSON_READ_MEMBER(member)                                                                                \
    ::Engine::Detail::ReadMember(engine_json_j, #member, engine_json_r.member, engine_json_d.member);

/// Declares how a record (a struct with public members and a default constructor) is written to and read from
/// a JSON object, members in the order listed, which should be the declaration order. Use it in the record's
/// namespace, after the struct:
///     struct GameData { int level = 0; float score = 0; std::string status = "START"; };
///     ENGINE_JSON_RECORD(GameData, level, score, status)
/// Reading: a member missing from the document takes its default value; a member of the wrong kind fails the
/// whole read with its path; members the record does not know are ignored.
#define ENGINE_JSON_RECORD(Type, ...)                                                                                  \
    inline void to_json(::Engine::Json& engine_json_j, const Type& engine_json_r) {                                    \
        engine_json_j = ::Engine::Json::object();                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_WRITE_MEMBER, __VA_ARGS__))                               \
    }                                                                                                                  \
    inline void from_json(const ::Engine::Json& engine_json_j, Type& engine_json_r) {                                  \
        ::Engine::Detail::RequireObject(engine_json_j);                                                                \
        const Type engine_json_d{};                                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_READ_MEMBER, __VA_ARGS__))                                \
    }
