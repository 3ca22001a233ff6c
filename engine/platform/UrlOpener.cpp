/*
 * Screens a web address before it goes to a browser. Open puts the address through IsOpenable and,
 * if it passes, hands a copy to the subclass's Launch, whose result it returns. A refused address
 * never reaches Launch.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <cctype>

namespace Engine {
namespace {

constexpr size_t MAX_URL = 8192;

// `prefix` must be in lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    if (url.size() > MAX_URL)
        return false;
    // The cast keeps bytes from 0x80 up out of the control range where char is signed, so UTF-8
    // text passes.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // The host is what stands before the port; an IPv6 literal keeps its colons inside brackets.
    const std::string_view host = authority.starts_with("[") ? authority.substr(0, authority.find(']') + 1)
                                                             : authority.substr(0, authority.find(':'));
    // An unclosed "[" also ends here: npos + 1 wraps to 0 and leaves the host empty.
    return !host.empty() && host != "[]";
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Error("Browser: refused to open '" + std::string(url.substr(0, 200)) +
                   "': only http and https addresses are opened");
        return false;
    }
    return Launch(std::string(url));
}

bool LoggingUrlOpener::Launch(const std::string& url) {
    Log::Info("Browser: no browser in a headless run; would open " + url);
    return true;
}

} // namespace Engine
