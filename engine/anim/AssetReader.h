#pragma once

#include "engine/core/Json.h"
#include "engine/core/Math.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// Reads the JSON documents of animation assets with the location of every value, so that a content error names
/// the file and the JSON pointer ("Anim/Door.json: /curves/2/keys/0/time: expected a number"). A failure throws
/// AssetReader::Failure, which Read catches; nothing escapes the parse.
class AssetReader {
public:
    struct Failure {
        std::string pointer;
        std::string message;
    };

    /// Runs `parse` and turns a Failure into "FILE: POINTER: MESSAGE" in `error`; returns what parse returned, or
    /// nullptr on failure.
    template <class T, class F> static std::shared_ptr<T> Read(const std::string& file, std::string& error, F&& parse) {
        try {
            return parse();
        } catch (const Failure& f) {
            error = file + ": " + (f.pointer.empty() ? std::string("/") : f.pointer) + ": " + f.message;
            return nullptr;
        }
    }
    /// Reads and parses the JSON file at `file`; false and `error` ("FILE: ...") when it cannot be read or parsed.
    static bool ReadFile(const std::string& file, Json& doc, std::string& error);

    [[noreturn]] static void Fail(std::string pointer, std::string message);

    /// The pointer of member `key` or element `index` below `pointer`.
    static std::string Member(const std::string& pointer, std::string_view key);
    static std::string Element(const std::string& pointer, size_t index);

    /// Checks that `value` is an object whose keys are all among `allowed`.
    static const Json& Object(const Json& value, const std::string& pointer,
                              std::initializer_list<std::string_view> allowed);
    static const Json& Array(const Json& value, const std::string& pointer);
    /// The member `key` of an object, or nullptr when it is absent or null.
    static const Json* Find(const Json& object, std::string_view key);
    static const Json& Require(const Json& object, const std::string& pointer, std::string_view key);

    // The value as that type; Fail (naming `pointer`) when it is not one: numbers must be finite, integers fit an
    // int, vectors are arrays of 3 numbers.
    static float Number(const Json& value, const std::string& pointer);
    static int Integer(const Json& value, const std::string& pointer);
    static bool Bool(const Json& value, const std::string& pointer);
    static std::string String(const Json& value, const std::string& pointer);
    static Vec3 Vector3(const Json& value, const std::string& pointer);
};

} // namespace Engine
