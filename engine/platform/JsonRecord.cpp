#include "engine/platform/JsonRecord.h"

#include "engine/platform/Files.h"

namespace Engine {
namespace {

/// nlohmann's messages start with "[json.exception.type_error.302] "; the reader needs only what follows.
std::string_view Plain(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        const size_t end = what.find("] ");
        if (end != std::string_view::npos)
            return what.substr(end + 2);
    }
    return what;
}

} // namespace

std::string JsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        // The library's text already gives the line and column: "parse error at line 3, column 7: ...". A number
        // too large for a double is not a parse error to the library but an out-of-range one, thrown all the same.
        error = std::string(Plain(e.what()));
        return false;
    }
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    return ReadJsonFile(file.string(), out, error);
}

namespace Detail {

void ThrowRecordError(std::string_view member, const char* what) {
    const std::string_view inner = Plain(what);
    // A nested record's error already starts with its own path.
    throw JsonRecordError("/" + std::string(member) + (inner.starts_with("/") ? "" : ": ") + std::string(inner));
}

void ThrowOutOfRange(const Json& value, const char* type) {
    throw JsonRecordError(value.dump() + " is out of range for " + type);
}

void RequireObject(const Json& j) {
    if (!j.is_object())
        throw JsonRecordError(std::string("expected an object, not ") + j.type_name());
}

} // namespace Detail
} // namespace Engine
