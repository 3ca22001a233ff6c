#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Font;
class Sprite;
class Texture;

/// One RGBA texture that holds the sprites of UI images and the glyphs of the UI fonts, so that a screen of images
/// and texts draws from one texture in few draw calls. Sprites are copied in with their edges repeated around
/// them; glyphs are signed distance images in the alpha channel (white colour), so that one image serves every
/// text size. Cells sit on a 4-pixel grid with a gap, so that the two smaller mipmap levels never mix neighbours.
///
/// Filled on demand while a frame is drawn; when it is full it grows to MAX_SIZE, and at MAX_SIZE it is emptied
/// (MakeRoom) and filled again with what the frame asks for. Needs the render context current for every call, its
/// destructor included. Used by the UI pass.
class UiAtlas {
public:
    static constexpr int START_SIZE = 1024;
    static constexpr int MAX_SIZE = 2048;
    /// Sprites larger than this on a side keep their own texture.
    static constexpr int MAX_SPRITE = 512;
    /// Pixels per unit of font size that glyphs are drawn at, and the reach of their distance images in pixels.
    static constexpr float GLYPH_PIXELS = 48;
    static constexpr int GLYPH_PADDING = 6;

    /// A part of the atlas: texture coordinates (0..1, v from the top row).
    struct Region {
        Vec2 uvMin, uvMax;
    };
    /// A glyph's image: its region and its corners relative to the pen, in units of font size (y up). A glyph
    /// without an outline (a space) has `empty` set and nothing to draw.
    struct Glyph {
        Region region;
        Vec2 lowerLeft, upperRight;
        bool empty = false;
    };

    /// Sizes in pixels (each rounded to the 4-pixel grid); the texture is made at once.
    explicit UiAtlas(int startSize = START_SIZE, int maxSize = MAX_SIZE);
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    uint32_t TextureName() const { return _texture; }
    /// Width and height of the square texture in pixels, a multiple of 4: the start size until MakeRoom doubles it,
    /// at most the largest size.
    int Size() const { return _size; }

    /// The sprite's place, copied in on first use and again when its texture's revision changes; nullptr when
    /// it is not kept here (no texture or pixels, larger than MAX_SPRITE) or does not fit (see Overflowed). A
    /// sprite without a rectangle stands for its whole texture.
    const Region* SpriteRegion(const Sprite& sprite);
    /// The glyph of `font`, drawn on first use; nullptr when it does not fit. Glyphs of several fonts (a text's
    /// font and its fallbacks) live side by side; a font's glyphs leave when it is destroyed.
    const Glyph* GlyphOf(const std::shared_ptr<const Font>& font, int glyph);

    /// Whether something did not fit since the last MakeRoom or ClearOverflow.
    bool Overflowed() const { return _overflowed; }
    void ClearOverflow() { _overflowed = false; }
    /// After an overflow: grows the atlas (below its largest size), or empties it when it holds something this
    /// frame has not asked for (and was not emptied since BeginFrame), and clears the overflow. Every place handed
    /// out before is then gone. False (the overflow stays) when nothing could be gained: a frame that needs more
    /// than the atlas holds draws the rest without it instead of refilling it every frame.
    bool MakeRoom();
    /// Starts a frame's lookups.
    void BeginFrame();
    /// Brings the mipmaps up to date with what the frame added.
    void EndFrame();

private:
    struct SpriteKey {
        const Texture* texture;
        int x, y, width, height;
        bool operator==(const SpriteKey&) const = default;
    };
    struct SpriteKeyHash {
        size_t operator()(const SpriteKey& k) const;
    };
    struct SpriteCell {
        std::weak_ptr<Texture> source;
        uint32_t revision = 0;
        Region region;
        uint64_t lastUsed = 0;
    };
    struct GlyphKey {
        const Font* font;
        int glyph;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    struct GlyphCell {
        Glyph glyph;
        uint64_t lastUsed = 0;
    };
    /// Drops the glyphs of fonts that are gone, whose addresses a new font may take.
    void ForgetGoneFonts();
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };

    void MakeTexture(int size);
    void Clear();
    /// A free cell of at least width × height pixels (on the 4-pixel grid); false when the atlas is full.
    bool Place(int width, int height, int& x, int& y);
    Region RegionOf(int x, int y, int width, int height) const;
    void MarkUsed(uint64_t& lastUsed);
    void Upload(int x, int y, int width, int height, const std::vector<uint8_t>& rgba);

    uint32_t _texture = 0;
    int _size = 0, _maxSize = 0;
    std::vector<Shelf> _shelves;
    int _top = 0; ///< the first row above every shelf
    std::unordered_map<SpriteKey, SpriteCell, SpriteKeyHash> _sprites;
    std::unordered_map<GlyphKey, GlyphCell, GlyphKeyHash> _glyphs;
    std::vector<std::pair<const Font*, std::weak_ptr<const Font>>> _fonts; ///< the fonts of the glyphs kept
    uint64_t _frame = 1;
    size_t _usedThisFrame = 0; ///< entries asked for since BeginFrame
    bool _wasted = false;      ///< some cells belong to no entry (an old font's glyphs, a sprite's old pixels)
    bool _overflowed = false;
    bool _emptiedThisFrame = false;
    bool _dirty = false;
    std::vector<uint8_t> _scratch;
};

} // namespace Engine
