#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace Engine {

struct Font::Info {
    stbtt_fontinfo font{};
};

Font::Font() : _info(std::make_unique<Info>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error))
        return nullptr;
    return FromBytes(std::move(bytes), file, error);
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& name, std::string& error) {
    // The reader trusts the tables it is pointed at, so at least the table directory must be there and carry a
    // TrueType or OpenType signature before it is handed the bytes.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool recognised =
        bytes.size() >= 12 && ((data[0] == 0 && data[1] == 1 && data[2] == 0 && data[3] == 0) ||
                               bytes.compare(0, 4, "true") == 0 || bytes.compare(0, 4, "OTTO") == 0);
    if (!recognised) {
        error = name + ": not a TrueType font";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_bytes = std::move(bytes);
    data = reinterpret_cast<const unsigned char*>(font->_bytes.data());
    if (!stbtt_InitFont(&font->_info->font, data, 0)) {
        error = name + ": the font's tables cannot be read";
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->_info->font, &ascent, &descent, &gap);
    if (ascent - descent <= 0) {
        error = name + ": the font has no height";
        return nullptr;
    }
    font->_unitScale = 1.0f / static_cast<float>(ascent - descent);
    font->_ascent = static_cast<float>(ascent) * font->_unitScale;
    font->_descent = static_cast<float>(descent) * font->_unitScale;
    return font;
}

int Font::GlyphFor(uint32_t codePoint) const {
    const int glyph = codePoint <= 0x10FFFF ? stbtt_FindGlyphIndex(&_info->font, static_cast<int>(codePoint)) : 0;
    if (glyph == 0 && _reported.insert(codePoint).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
        Log::Warning("UI: the font " + (Path().empty() ? std::string("in use") : "'" + Path() + "'") +
                     " has no glyph for " + code + "; it is not drawn");
    }
    return glyph;
}

float Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_info->font, glyph, &advance, &bearing);
    return static_cast<float>(advance) * _unitScale;
}

float Font::Kerning(int left, int right) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_info->font, left, right)) * _unitScale;
}

bool Font::RenderDistance(int glyph, float pixelHeight, int padding, DistanceImage& out) const {
    out = {};
    if (glyph <= 0 || padding <= 0 || !(pixelHeight > 0))
        return false;
    int width = 0, height = 0, x = 0, y = 0;
    unsigned char* image = stbtt_GetGlyphSDF(&_info->font, pixelHeight * _unitScale, glyph, padding, 128,
                                             128.0f / static_cast<float>(padding), &width, &height, &x, &y);
    if (image) {
        out.width = width;
        out.height = height;
        out.offsetX = x;
        out.offsetY = y;
        out.distance.assign(image, image + static_cast<size_t>(width) * static_cast<size_t>(height));
        stbtt_FreeSDF(image, nullptr);
    }
    return true;
}

namespace {

std::shared_ptr<Asset> LoadFontFile(const std::string& file, AssetSource&, std::string& error) {
    return Font::Load(file, error);
}

} // namespace

ENGINE_ASSET_LOADERS(RegisterFontLoader, AssetLoader{Font::KIND, {".ttf"}, &LoadFontFile})

} // namespace Engine
