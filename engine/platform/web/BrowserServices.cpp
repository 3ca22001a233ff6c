/*
 * Answers device, network and address-opening requests from the browser's own JavaScript objects.
 * Small EM_JS functions fetch one text or number by index, and the C++ side turns them into device
 * facts once, at construction. The device identifier is the exception: it is generated here and
 * kept in a file of the data folder.
 */
#include "engine/platform/web/BrowserServices.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/platform/Uuid.h"

#include <emscripten.h>

namespace Engine {
namespace {

// clang-format off
// Bytes the text needs with its terminating zero; copied into `out` when one is given.
EM_JS(int, BrowserText, (int which, char* out, int size), {
    const texts = [
        navigator.userAgent || "",
        navigator.platform || "",
        navigator.language || "",
    ];
    const text = texts[which] || "";
    if (out)
        stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});
// Memory is given in gigabytes, so 0.5 becomes 512; a value the browser does not report becomes 0.
EM_JS(int, BrowserNumber, (int which), {
    const numbers = [navigator.hardwareConcurrency || 0, Math.round((navigator.deviceMemory || 0) * 1024)];
    return numbers[which] || 0;
});
// Only an explicit false counts as offline; a browser that does not tell is taken as online.
EM_JS(int, BrowserOnline, (), { return navigator.onLine === false ? 0 : 1; });
EM_JS(void, BrowserOpen, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

enum Text { USER_AGENT, PLATFORM, LANGUAGE };
// These values, like those of Text, index the arrays in the functions above, so both must keep the
// same order.
enum Number { PROCESSORS, MEMORY_MEGABYTES };

// Asks twice, first for the size and then for the bytes; the size counts the terminating zero,
// which is cut off at the end.
std::string Text(int which) {
    const int size = BrowserText(which, nullptr, 0);
    std::string text(static_cast<size_t>(size), '\0');
    BrowserText(which, text.data(), size);
    text.resize(static_cast<size_t>(size - 1));
    return text;
}

// With no data folder each call makes a new identifier. Otherwise a stored one is reused, and a
// file that cannot be read or holds no UUID is replaced.
std::string KeptIdentifier(const std::filesystem::path& dataFolder) {
    Random random;
    if (dataFolder.empty())
        return RandomUuid(random);
    const std::filesystem::path kept = dataFolder / "device-id";
    std::string stored;
    std::string error;
    if (ReadWholeFile(kept, stored, error)) {
        // The file is written with a newline, which would fail IsUuid's check for exactly 36
        // characters.
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
            stored.pop_back();
        if (IsUuid(stored))
            return stored;
    }
    const std::string made = RandomUuid(random);
    if (!WriteFileAtomically(kept, made + "\n", error))
        Log::Warning("Device: the generated device identifier cannot be kept (" + error +
                     "); it lasts for this run only");
    return made;
}

} // namespace

BrowserDeviceInfo::BrowserDeviceInfo(const std::string& language, const std::filesystem::path& dataFolder) {
    _facts.model = Text(USER_AGENT);
    _facts.operatingSystem = Text(PLATFORM);
    _facts.processorCount = BrowserNumber(PROCESSORS);
    _facts.memoryMegabytes = BrowserNumber(MEMORY_MEGABYTES);
    _facts.processorType = "WebAssembly";
    _facts.uniqueIdentifier = KeptIdentifier(dataFolder);
    // A language passed in wins over the browser's.
    _facts.language = !language.empty() ? SystemLanguage(language) : LanguageFromLocale(Text(LANGUAGE));
}

bool BrowserReachability::IsReachable() {
    return !_offline && BrowserOnline() != 0;
}

bool BrowserUrlOpener::Launch(const std::string& url) {
    // A tab opened without a link back to the game says nothing of whether it opened.
    BrowserOpen(url.c_str());
    return true;
}

} // namespace Engine
