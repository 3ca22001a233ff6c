#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Engine {

/// A TrueType font that UI texts are drawn with (a ".ttf", ".otf" or ".ttc" file of kind "font" in the resource
/// folders; of a collection its first font). Metrics are given per unit of font size: a font size of 1 spans the
/// font's ascent to its descent. Main thread only.
class Font : public Asset {
public:
    static constexpr const char* KIND = "font";
    const char* Kind() const override { return KIND; }

    /// Reads a TrueType file; nullptr with `error` naming the file when it cannot be read or is no font.
    static std::shared_ptr<Font> Load(const std::string& file, std::string& error);
    /// The same from the file's bytes; `name` is used in messages.
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& name, std::string& error);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override;

    /// Height above the baseline of the tallest letters, per unit of font size (positive).
    float Ascent() const { return _ascent; }
    /// Depth below the baseline, per unit of font size (negative); Ascent() − Descent() is 1.
    float Descent() const { return _descent; }

    /// The glyph that draws `codePoint`; 0 when the font has none, logged once per code point and font.
    int GlyphFor(uint32_t codePoint) const;
    /// Whether the font has a glyph for `codePoint`; logs nothing.
    bool HasGlyph(uint32_t codePoint) const;
    /// The height of the font's em square per unit of font size: how large this font draws its letters for a
    /// given font size, which fallbacks are scaled to match.
    float EmSize() const { return _emSize; }
    /// How far the pen moves after `glyph`, per unit of font size.
    float Advance(int glyph) const;
    /// The extra pen move between two glyphs (negative: closer), per unit of font size.
    float Kerning(int left, int right) const;

    /// One glyph of a shaped run, in units of font size: the pen moves by `advance` after it, and it is drawn
    /// `offset` from the pen (y up).
    struct ShapedGlyph {
        int glyph = 0;        ///< 0 (.notdef) where the font lacks the character
        uint32_t cluster = 0; ///< index of the first code point the glyph stands for
        float advance = 0;
        Vec2 offset;
    };
    /// Shapes `codePoints[start, start + length)` of a paragraph with the font's own substitution and positioning
    /// (joining forms, ligatures, marks, kerning); the code points around the run are its context. `script` is an
    /// ISO 15924 tag ('Arab'); 0 lets the characters tell. Without `ligatures` the optional ones ("fi", "ffl")
    /// stay apart; those a script requires (Arabic lam-alef) are always made. Appends the glyphs in visual order,
    /// left to right, with clusters as indices into `codePoints`.
    void Shape(const std::vector<uint32_t>& codePoints, size_t start, size_t length, bool rightToLeft, uint32_t script,
               bool ligatures, std::vector<ShapedGlyph>& out) const;

    /// A glyph drawn as a signed distance image: 0.5 (128) on the outline, rising inside and falling outside
    /// by DISTANCE_STEP per pixel, up to `padding` pixels around it.
    struct DistanceImage {
        int width = 0, height = 0; ///< pixels; 0 for a glyph without an outline (a space)
        /// The image's top-left corner from the pen on the baseline, in pixels, y down.
        int offsetX = 0, offsetY = 0;
        std::vector<uint8_t> distance; ///< width × height, rows top to bottom
    };
    /// Draws `glyph` at `pixelHeight` pixels per unit of font size; false (and an empty image) for glyph 0.
    bool RenderDistance(int glyph, float pixelHeight, int padding, DistanceImage& out) const;
    /// The change of a distance value (0..1) per pixel of the image, for a padding of `padding` pixels.
    static float DistanceStep(int padding) { return 128.0f / static_cast<float>(padding) / 255.0f; }

private:
    struct Info;
    Font();

    std::string _bytes;
    std::unique_ptr<Info> _info;
    float _unitScale = 0; ///< font units to units of font size
    float _ascent = 0, _descent = 0;
    float _emSize = 0;
    mutable std::unordered_set<uint32_t> _reported;
};

/// Registers the loader of fonts (RegisterRenderTypes calls it).
void RegisterFontLoader();

} // namespace Engine
