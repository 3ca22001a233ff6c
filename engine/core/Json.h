#pragma once

#include <nlohmann/json.hpp>

namespace Engine {

/// The project's JSON value: members keep their insertion order, so written documents keep declaration order.
using Json = nlohmann::ordered_json;

} // namespace Engine
