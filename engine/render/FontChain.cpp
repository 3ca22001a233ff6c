/*
 * Keeps an ordered list of fonts and picks, for a run of text, the first one that covers all of
 * it. Fallback lists are parsed from JSON first and loaded in a separate step, where each usable
 * font goes through Add, which sets its scale and gives the chain a new revision. Loaded fallback
 * files are shared between chains through a table of weak references.
 */
#include "engine/render/FontChain.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

// One counter serves all chains, so a number is never handed out twice. It starts at 1, leaving 0
// to default-constructed chains that have had no font added.
uint64_t NextRevision() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

/// Fallback files are system fonts of several megabytes: scenes and renderers that ask for the same file share
/// one copy while any of them holds it.
std::shared_ptr<const Font> LoadShared(const std::string& file, std::string& error) {
    static std::map<std::string, std::weak_ptr<const Font>> loaded;
    // The lookup leaves an empty entry for a new file. A failed load is not remembered, so the
    // next request tries the file again.
    if (auto font = loaded[file].lock())
        return font;
    std::shared_ptr<const Font> font = Font::Load(file, error);
    if (font)
        loaded[file] = font;
    return font;
}

} // namespace

FontChain::FontChain(std::shared_ptr<const Font> primary) : _revision(NextRevision()) {
    Add(std::move(primary));
}

void FontChain::Add(std::shared_ptr<const Font> font) {
    if (!font || std::any_of(_fonts.begin(), _fonts.end(), [&](const Entry& e) { return e.font == font; }))
        return;
    // The first font sets the reference size. If its em is 0.8 and the fallback's is 0.5, the
    // scale is 1.6, since 0.5 × 1.6 = 0.8. This must be worked out before the font is moved into
    // the list.
    const float scale = _fonts.empty() ? 1.0f : _fonts[0].font->EmSize() / font->EmSize();
    _fonts.push_back({std::move(font), scale});
    _revision = NextRevision();
}

int FontChain::FontFor(const uint32_t* begin, const uint32_t* end) const {
    // An empty range fits any font, so it yields 0 unless the chain is empty.
    for (size_t i = 0; i < _fonts.size(); ++i)
        if (std::all_of(begin, end, [&](uint32_t cp) { return _fonts[i].font->HasGlyph(cp); }))
            return static_cast<int>(i);
    return -1;
}

void FontChain::ReportMissing(uint32_t codePoint) const {
    if (_fonts.empty() || !_reported.insert(codePoint).second)
        return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    const std::string& path = _fonts[0].font->Path();
    std::string fonts = path.empty() ? std::string("the font in use") : "the font '" + path + "'";
    if (_fonts.size() > 1)
        fonts += " and its " + std::to_string(_fonts.size() - 1) + " fallbacks";
    Log::Warning("UI: " + fonts + (_fonts.size() > 1 ? " have" : " has") + " no glyph for " + code +
                 "; it is not drawn");
}

bool FontChain::ParseFallbacks(std::string_view json, const std::string& source, std::vector<Fallback>& out,
                               std::string& error) {
    out.clear();
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not JSON";
        return false;
    }
    const auto list = doc.is_object() ? doc.find("fallbacks") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        error = source + ": /fallbacks must be a list";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        const std::string where = source + ": /fallbacks/" + std::to_string(i);
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("files") ||
            !item["files"].is_array()) {
            error = where + " must have a name and a list of files";
            // Drops the entries already read, so a caller never gets half a list.
            out.clear();
            return false;
        }
        Fallback fallback{item["name"].get<std::string>(), {}};
        for (size_t f = 0; f < item["files"].size(); ++f) {
            const nlohmann::json& file = item["files"][f];
            if (!file.is_string()) {
                error = where + "/files/" + std::to_string(f) + " must be a file name";
                out.clear();
                return false;
            }
            fallback.files.push_back(file.get<std::string>());
        }
        out.push_back(std::move(fallback));
    }
    return true;
}

void FontChain::AddFallbacks(const std::vector<Fallback>& fallbacks, const std::string& source) {
    for (const Fallback& fallback : fallbacks) {
        std::shared_ptr<const Font> font;
        // Shared by all files of one fallback: the warning gives the latest failure, and an empty
        // text means the list had no files to try.
        std::string error;
        for (const std::string& file : fallback.files)
            if ((font = LoadShared(file, error)))
                break;
        if (font)
            Add(std::move(font));
        else
            Log::Warning("UI: no file of the fallback font '" + fallback.name + "' listed in '" + source +
                         "' could be read (" + (error.empty() ? std::string("no files listed") : error) +
                         "); texts go on without it");
    }
}

} // namespace Engine
