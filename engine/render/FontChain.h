#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Engine {

class Font;

/// The fonts a text is drawn with: the text's own font first, then fallbacks for the characters it lacks (other
/// scripts: CJK, Thai...). A run of text takes the first font of the chain that has all of its characters.
/// Fallbacks are scaled so that their em square matches the first font's, so mixed runs draw at one size. Main
/// thread only.
class FontChain {
public:
    /// A fallback list as a content file gives it: for each fallback, the font files to try in order; the first
    /// one that loads is used.
    struct Fallback {
        std::string name;
        std::vector<std::string> files;
    };

    FontChain() = default;
    /// A chain of `primary` alone; nullptr makes an empty chain.
    explicit FontChain(std::shared_ptr<const Font> primary);

    /// Appends a fallback; nullptr and a font already in the chain are ignored.
    void Add(std::shared_ptr<const Font> font);

    bool Empty() const { return _fonts.empty(); }
    size_t Size() const { return _fonts.size(); }
    /// The font at `index` (0: the text's own font); the chain must not be empty.
    const Font& At(size_t index) const { return *_fonts[index].font; }
    const std::shared_ptr<const Font>& SharedAt(size_t index) const { return _fonts[index].font; }
    /// Units of the text's font size per unit of the font at `index`: 1 for the first font.
    float Scale(size_t index) const { return _fonts[index].scale; }
    /// Changes whenever fonts are added, and differs between chains, so that a layout can tell it is still valid.
    uint64_t Revision() const { return _revision; }

    /// The index of the first font that has a glyph for every code point of [begin, end); -1 when none has.
    int FontFor(const uint32_t* begin, const uint32_t* end) const;
    /// Logs once per chain and code point that no font of the chain draws `codePoint`.
    void ReportMissing(uint32_t codePoint) const;

    /// Reads a fallback list: {"fallbacks": [{"name": "Thai", "files": ["/usr/share/fonts/...ttf", ...]}, ...]}.
    /// False with `error` naming `source` and the JSON location when the text is not such a list.
    static bool ParseFallbacks(std::string_view json, const std::string& source, std::vector<Fallback>& out,
                               std::string& error);
    /// Adds the first file of each fallback that loads as a font (a file already loaded by another chain is
    /// shared). A fallback none of whose files loads is logged once, naming the fallback and `source`, and left out.
    void AddFallbacks(const std::vector<Fallback>& fallbacks, const std::string& source);

private:
    struct Entry {
        std::shared_ptr<const Font> font;
        float scale = 1;
    };
    std::vector<Entry> _fonts;
    uint64_t _revision = 0;
    mutable std::unordered_set<uint32_t> _reported;
};

} // namespace Engine
