#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

/// The project's JSON value: members keep their insertion order, so written documents keep declaration order.
using Json = nlohmann::ordered_json;

/// Reads and parses a JSON file. False with `error` = "FILE: cannot be opened" or "FILE: not valid JSON (WHERE)",
/// where WHERE is the parser's line and column.
bool ReadJsonFile(const std::string& file, Json& out, std::string& error);
/// `pointer` followed by the member `key` as a JSON pointer step ("/objects" + "a/b" → "/objects/a~1b").
std::string JsonPointerMember(const std::string& pointer, std::string_view key);

} // namespace Engine
