#pragma once

#include "engine/core/Json.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
[[noreturn]] void ThrowOutOfRange(const Json& value, const char* type);
void RequireObject(const Json& j);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

/// Throws when a number of `value` that is to become a T (T itself, or the elements of a vector or map of them)
/// does not fit it: the library would convert it anyway, undefined for a double out of an integer's range, wrapped
/// round for an integer, and infinite for a float, which the record would then write as null. Records check their
/// own members as they read them.
template <class T> void CheckNumbers(const Json& value) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        using Limits = std::numeric_limits<T>;
        bool fits = true;
        if (value.is_number_float()) {
            const double d = value.get<double>();
            const double lowest = std::is_signed_v<T> ? static_cast<double>(Limits::min()) : -1.0;
            fits = (std::is_signed_v<T> ? d >= lowest : d > lowest) && d < std::ldexp(1.0, Limits::digits);
        } else if (value.is_number_unsigned()) {
            fits = value.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        } else if (value.is_number_integer()) {
            const int64_t i = value.get<int64_t>();
            fits = i >= static_cast<int64_t>(Limits::min()) &&
                   (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(Limits::max()));
        }
        if (!fits)
            ThrowOutOfRange(value, "an integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.is_number_float() &&
            std::fabs(value.get<double>()) > static_cast<double>(std::numeric_limits<T>::max()))
            ThrowOutOfRange(value, "a float");
    } else if constexpr (IsVector<T>::value) {
        if (value.is_array())
            for (const Json& element : value)
                CheckNumbers<typename T::value_type>(element);
    } else if constexpr (IsStringMap<T>::value) {
        if (value.is_object())
            for (const Json& element : value)
                CheckNumbers<typename T::mapped_type>(element);
    }
}

template <class M> void ReadMember(const Json& j, const char* name, M& member, const M& fallback) {
    const auto it = j.find(name);
    if (it == j.end()) {
        member = fallback;
        return;
    }
    try {
        CheckNumbers<M>(*it);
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
        Detail::CheckNumbers<T>(json);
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
