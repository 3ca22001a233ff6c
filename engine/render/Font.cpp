/*
 * Turns the bytes of a font file into metrics, shaped runs and distance images. Two readers work
 * on the same bytes: stb_truetype looks up glyphs, measures and draws them, while HarfBuzz shapes
 * runs. Both use glyph indices, so a glyph that shaping returns can be passed straight to the
 * drawing code. Loading checks the signature, sets up the first reader, derives the scale from
 * ascent and descent, and only then builds the shaper; a failure on the way returns null with a
 * message. Every measurement leaves here multiplied by that one scale.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cstdio>
#include <hb-ot.h>
#include <hb.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace Engine {

struct Font::Info {
    stbtt_fontinfo font{};
    hb_font_t* shaper = nullptr;
    // A load that fails before the shaper exists destroys a null font here, which HarfBuzz
    // ignores. Font declares its bytes before this object, so the shaper goes first, while the
    // bytes it reads are still there.
    ~Info() { hb_font_destroy(shaper); }
};

namespace {

/// One shaping buffer per thread, reused so that shaping a run allocates nothing once warmed up.
struct ShapingBuffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ShapingBuffer() = default;
    ShapingBuffer(const ShapingBuffer&) = delete;
    ShapingBuffer& operator=(const ShapingBuffer&) = delete;
    ~ShapingBuffer() { hb_buffer_destroy(buffer); }
};

} // namespace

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
    // A collection (".ttc") holds several fonts; the first is used.
    const bool collection = bytes.size() >= 16 && bytes.compare(0, 4, "ttcf") == 0;
    const bool recognised =
        collection || (bytes.size() >= 12 && ((data[0] == 0 && data[1] == 1 && data[2] == 0 && data[3] == 0) ||
                                              bytes.compare(0, 4, "true") == 0 || bytes.compare(0, 4, "OTTO") == 0));
    if (!recognised) {
        error = name + ": not a TrueType font";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    // Both readers keep pointers into these bytes, so the string must not change or move once they
    // are set up. The move may also relocate a short string, hence the fresh pointer on the next
    // line.
    font->_bytes = std::move(bytes);
    data = reinterpret_cast<const unsigned char*>(font->_bytes.data());
    const int offset = collection ? stbtt_GetFontOffsetForIndex(data, 0) : 0;
    // A negative offset means the collection has no first font. The 12 bytes are the header of the
    // table directory, which must fit inside the file before it is parsed.
    if (offset < 0 || static_cast<size_t>(offset) + 12 > font->_bytes.size() ||
        !stbtt_InitFont(&font->_info->font, data, offset)) {
        error = name + ": the font's tables cannot be read";
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->_info->font, &ascent, &descent, &gap);
    if (ascent - descent <= 0) {
        error = name + ": the font has no height";
        return nullptr;
    }
    // Descent is normally negative, so the difference is the full height. With ascent 1500 and
    // descent -500 the scale is 1/2000, giving an ascent of 0.75 and a descent of -0.25, which are
    // 1 apart.
    font->_unitScale = 1.0f / static_cast<float>(ascent - descent);
    font->_ascent = static_cast<float>(ascent) * font->_unitScale;
    font->_descent = static_cast<float>(descent) * font->_unitScale;

    // The shaper reads the same bytes, which the font keeps for its whole life.
    hb_blob_t* blob = hb_blob_create(font->_bytes.data(), static_cast<unsigned>(font->_bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // Index 0 picks the first font of a collection, the same one the other reader uses, so glyph
    // indices agree. The face holds its own reference to the blob, and the font to the face, so
    // ours are dropped at once.
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    const unsigned unitsPerEm = hb_face_get_upem(face);
    font->_info->shaper = hb_font_create(face);
    hb_face_destroy(face);
    // Positions in font units, which _unitScale turns into units of font size.
    hb_font_set_scale(font->_info->shaper, static_cast<int>(unitsPerEm), static_cast<int>(unitsPerEm));
    // With 1600 units per em and a scale of 1/2000 this is 0.8.
    font->_emSize = static_cast<float>(unitsPerEm) * font->_unitScale;
    return font;
}

int Font::GlyphFor(uint32_t codePoint) const {
    const int glyph = codePoint <= 0x10FFFF ? stbtt_FindGlyphIndex(&_info->font, static_cast<int>(codePoint)) : 0;
    // The insert succeeds only the first time a code point is seen, which keeps a text drawn each
    // frame from repeating the warning.
    if (glyph == 0 && _reported.insert(codePoint).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
        Log::Warning("UI: the font " + (Path().empty() ? std::string("in use") : "'" + Path() + "'") +
                     " has no glyph for " + code + "; it is not drawn");
    }
    return glyph;
}

bool Font::HasGlyph(uint32_t codePoint) const {
    return codePoint <= 0x10FFFF && stbtt_FindGlyphIndex(&_info->font, static_cast<int>(codePoint)) != 0;
}

void Font::Shape(const std::vector<uint32_t>& codePoints, size_t start, size_t length, bool rightToLeft,
                 uint32_t script, bool ligatures, std::vector<ShapedGlyph>& out) const {
    // An empty run or one reaching past the paragraph adds nothing and leaves the output as it
    // was.
    if (length == 0 || start + length > codePoints.size())
        return;
    thread_local ShapingBuffer shaping;
    hb_buffer_t* buffer = shaping.buffer;
    hb_buffer_clear_contents(buffer);
    // The whole paragraph is passed with the run marked inside it, so letters at the run's edges
    // join according to their neighbours, and clusters count from the paragraph's start.
    hb_buffer_add_codepoints(buffer, codePoints.data(), static_cast<int>(codePoints.size()),
                             static_cast<unsigned>(start), static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script)
        hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    // Fills in only the properties still unset, so the direction and any script given above must
    // be set before this call.
    hb_buffer_guess_segment_properties(buffer);
    // Value 0 turns off the standard and contextual ligatures over the whole run; required
    // ligatures are a separate feature and stay on.
    static const hb_feature_t NO_LIGATURES[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
    hb_shape(_info->shaper, buffer, ligatures ? nullptr : NO_LIGATURES, ligatures ? 0 : 2);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    out.reserve(out.size() + count);
    // After shaping, the codepoint field holds a glyph index, not a character. Glyphs are
    // appended, so runs shaped one after another can collect in the same list.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({static_cast<int>(infos[i].codepoint),
                       infos[i].cluster,
                       static_cast<float>(positions[i].x_advance) * _unitScale,
                       {static_cast<float>(positions[i].x_offset) * _unitScale,
                        static_cast<float>(positions[i].y_offset) * _unitScale}});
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
    // Written as a negated comparison so that a NaN height is refused too.
    if (glyph <= 0 || padding <= 0 || !(pixelHeight > 0))
        return false;
    int width = 0, height = 0, x = 0, y = 0;
    // The value falls from 128 at the outline to 0 at the padding's edge. With a padding of 8 each
    // pixel is worth 16, so 3 pixels inside gives 176 and 8 pixels outside gives 0.
    unsigned char* image = stbtt_GetGlyphSDF(&_info->font, pixelHeight * _unitScale, glyph, padding, 128,
                                             128.0f / static_cast<float>(padding), &width, &height, &x, &y);
    // No image comes back for a glyph without an outline, such as a space. That still counts as
    // success, with a size of 0.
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

// A font refers to no other assets, so the asset source is not used.
std::shared_ptr<Asset> LoadFontFile(const std::string& file, AssetSource&, std::string& error) {
    return Font::Load(file, error);
}

} // namespace

ENGINE_ASSET_LOADERS(RegisterFontLoader, AssetLoader{Font::KIND, {".ttf", ".otf", ".ttc"}, &LoadFontFile})

} // namespace Engine
