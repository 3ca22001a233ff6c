/*
 * Checks JSON values and converts them to plain C++ and engine types. Each check takes the value's
 * JSON pointer along with the value, and a mismatch throws a Failure carrying that pointer. Since
 * Fail does not return, the code after a check can rely on it, and checks can be nested in
 * expressions.
 */
#include "engine/anim/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace Engine {

bool AssetReader::ReadFile(const std::string& file, Json& doc, std::string& error) {
    return ReadJsonFile(file, doc, error);
}

void AssetReader::Fail(std::string pointer, std::string message) {
    throw Failure{std::move(pointer), std::move(message)};
}

std::string AssetReader::Member(const std::string& pointer, std::string_view key) {
    return JsonPointerMember(pointer, key);
}

// An index is digits only, so unlike a member key it needs no escaping.
std::string AssetReader::Element(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Returns the same reference it was given, so the result lives only as long as the document. An
// unlisted key fails even when its value is null.
const Json& AssetReader::Object(const Json& value, const std::string& pointer,
                                std::initializer_list<std::string_view> allowed) {
    if (!value.is_object())
        Fail(pointer, "expected an object");
    for (const auto& [key, member] : value.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            Fail(Member(pointer, key), "unknown key");
    return value;
}

const Json& AssetReader::Array(const Json& value, const std::string& pointer) {
    if (!value.is_array())
        Fail(pointer, "expected an array");
    return value;
}

// An explicit null counts as absent, so Require reports "missing" for it as well.
const Json* AssetReader::Find(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

const Json& AssetReader::Require(const Json& object, const std::string& pointer, std::string_view key) {
    const Json* value = Find(object, key);
    if (!value)
        Fail(Member(pointer, key), "missing");
    return *value;
}

float AssetReader::Number(const Json& value, const std::string& pointer) {
    if (!value.is_number())
        Fail(pointer, "expected a number");
    // Tested after the conversion, because a number such as 1e39 is finite as a double but not as
    // a float.
    const float f = value.get<float>();
    if (!std::isfinite(f))
        Fail(pointer, "expected a finite number");
    return f;
}

// Goes by how the number was parsed: 2.0 is a floating-point value and is refused although it is
// whole.
int AssetReader::Integer(const Json& value, const std::string& pointer) {
    if (!value.is_number_integer())
        Fail(pointer, "expected an integer");
    constexpr long long LOW = std::numeric_limits<int>::min(), HIGH = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a long long would
    // turn into -1 and pass the range check.
    const bool fits = value.is_number_unsigned()
                          ? value.get<unsigned long long>() <= static_cast<unsigned long long>(HIGH)
                          : value.get<long long>() >= LOW && value.get<long long>() <= HIGH;
    if (!fits)
        Fail(pointer, "integer out of range");
    return value.get<int>();
}

bool AssetReader::Bool(const Json& value, const std::string& pointer) {
    if (!value.is_boolean())
        Fail(pointer, "expected true or false");
    return value.get<bool>();
}

std::string AssetReader::String(const Json& value, const std::string& pointer) {
    if (!value.is_string())
        Fail(pointer, "expected a string");
    return value.get<std::string>();
}

Vec3 AssetReader::Vector3(const Json& value, const std::string& pointer) {
    // The size is checked before indexing. A bad component is then reported under its own index,
    // such as "/1" for the second.
    if (!value.is_array() || value.size() != 3)
        Fail(pointer, "expected an array of 3 numbers");
    return {Number(value[0], Element(pointer, 0)), Number(value[1], Element(pointer, 1)),
            Number(value[2], Element(pointer, 2))};
}

} // namespace Engine
