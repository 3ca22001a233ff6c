#pragma once

#include "engine/platform/JsonRecord.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Korvel::Tessel {

/// One cross-promotion ad as the maker's web service sends it.
struct AdJson {
    std::string game_key;
    int game_id = 0;
    int video_id = 0;
    int device_id = 0;
    std::string link;  ///< the advertised game's store page
    std::string video; ///< the address of its video
    std::string name;  ///< the advertised game's name
};
ENGINE_JSON_RECORD(AdJson, game_key, game_id, video_id, device_id, link, video, name)

/// The web service's envelope: a JSON object whose member `data` holds the record.
template <class T> struct ObjectJson { T data{}; };

template <class T> void to_json(Engine::Json& j, const ObjectJson<T>& o) {
    j = Engine::Json::object();
    j["data"] = o.data;
}
template <class T> void from_json(const Engine::Json& j, ObjectJson<T>& o) {
    Engine::Detail::RequireObject(j);
    const auto it = j.find("data");
    // An envelope without its record is no record: defaults would pass for an ad that says nothing.
    if (it == j.end() || !it->is_object())
        Engine::Detail::ThrowRecordError("data", "expected an object");
    try {
        it->get_to(o.data);
    } catch (const std::exception& e) {
        Engine::Detail::ThrowRecordError("data", e.what());
    }
}

/// The `data` of `json` read as an ObjectJson of T; nothing, with `error` saying why, when the text is not JSON or
/// holds no such record.
template <class T> std::optional<T> JsonToObject(std::string_view json, std::string& error) {
    ObjectJson<T> envelope;
    if (!Engine::FromJsonText(json, envelope, error))
        return std::nullopt;
    return std::move(envelope.data);
}

} // namespace Korvel::Tessel
