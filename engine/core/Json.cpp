#include "engine/core/Json.h"

#include <fstream>
#include <sstream>

namespace Engine {

bool ReadJsonFile(const std::string& file, Json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = Json::parse(text.str());
    } catch (const Json::exception& e) {
        // The library's text reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."; a number
        // too large for a double throws its out_of_range instead.
        std::string what = e.what();
        const auto at = what.find("] ");
        error = file + ": not valid JSON (" + (at == std::string::npos ? what : what.substr(at + 2)) + ")";
        return false;
    }
    return true;
}

std::string JsonPointerMember(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

} // namespace Engine
