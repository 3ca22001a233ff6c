/*
 * Packs sprites and glyph distance images into one square RGBA texture, so that quads from many
 * sources can be drawn with a single texture bound. SpriteRegion and GlyphOf look up a cell by key
 * and, on a miss, have Place reserve space on a shelf, Upload the pixels and remember the region.
 * When nothing fits they return null and set `_overflowed`; MakeRoom then enlarges or empties the
 * atlas, which ends every region and pointer handed out before. BeginFrame starts the count of
 * cells in use that MakeRoom relies on, and EndFrame rebuilds the mipmaps after the frame's
 * uploads.
 */
#include "engine/render/UiAtlas.h"

#include "engine/platform/Sprite.h"
#include "engine/platform/Texture.h"
#include "engine/render/Font.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <functional>

namespace Engine {
namespace {

// Cells start and end on this grid, so that a texel of mipmap level 2 never covers two cells.
constexpr int GRID = 4;
// Pixels around each cell's content: repeated edges for sprites, nothing for glyphs.
constexpr int GAP = 4;
// Levels 0 to 2: a texel of level 2 covers 4 x 4 texels of level 0, which is exactly one step of
// GRID, so another level would need a larger GRID.
constexpr int MIP_LEVELS = 3;

// The next multiple of GRID for values that are not negative: 13 gives 16, and 16 stays 16.
int RoundUp(int v) {
    return (v + GRID - 1) / GRID * GRID;
}

} // namespace

// Hashes the texture's address without reading through it, so a key may outlive its texture.
size_t UiAtlas::SpriteKeyHash::operator()(const SpriteKey& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (const int v : {k.x, k.y, k.width, k.height})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

size_t UiAtlas::GlyphKeyHash::operator()(const GlyphKey& k) const {
    return std::hash<const void*>()(k.font) * 1000003u ^ std::hash<int>()(k.glyph);
}

UiAtlas::UiAtlas(int startSize, int maxSize) {
    // The maximum gets the same floor of 64 as the start size, because std::clamp needs its lower
    // bound not to exceed its upper one: start 100 and maximum 50 both become 64.
    _maxSize = std::max(RoundUp(maxSize), GRID * 16);
    MakeTexture(std::clamp(RoundUp(startSize), GRID * 16, _maxSize));
}

UiAtlas::~UiAtlas() {
    if (_texture)
        glDeleteTextures(1, &_texture);
}

// Replaces the texture with one of undefined content and leaves the shelves and cells alone, so a
// caller that already has cells must also call Clear.
void UiAtlas::MakeTexture(int size) {
    if (_texture)
        glDeleteTextures(1, &_texture);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Level by level: immutable storage is missing from OpenGL 3.3 core.
    for (int level = 0; level < MIP_LEVELS; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size >> level, size >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Only MIP_LEVELS levels are allocated; without this limit the mipmap filter would find the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, MIP_LEVELS - 1);
    _size = size;
    _dirty = true;
}

// Drops the bookkeeping only. Old pixels stay in the texture, which does no harm because each new
// cell is uploaded whole, gaps included.
void UiAtlas::Clear() {
    _shelves.clear();
    _top = 0;
    _sprites.clear();
    _glyphs.clear();
    _fonts.clear();
    _usedThisFrame = 0;
    _wasted = false;
    _emptiedThisFrame = true;
}

// Doubles the texture while it is below the maximum size, and after that empties it at most once a
// frame. False means that the cells were kept and asking again this frame will not help.
bool UiAtlas::MakeRoom() {
    if (_size < _maxSize) {
        MakeTexture(std::min(_size * 2, _maxSize));
    } else {
        // Emptying gains something only if there are abandoned cells or cells not used this frame;
        // with 10 cells, all used and none wasted, the same 10 would just fill it again.
        const bool reclaimable = _wasted || _usedThisFrame < _sprites.size() + _glyphs.size();
        if (_emptiedThisFrame || !reclaimable)
            return false;
    }
    // Needed after growing too: regions are fractions of the old size, and the new texture holds
    // none of the pixels.
    Clear();
    _overflowed = false;
    return true;
}

void UiAtlas::BeginFrame() {
    ++_frame;
    _usedThisFrame = 0;
    _overflowed = false;
    _emptiedThisFrame = false;
}

// Counts a cell once per frame, however often it is asked for, so that `_usedThisFrame` can be
// compared with the number of cells.
void UiAtlas::MarkUsed(uint64_t& lastUsed) {
    if (lastUsed != _frame) {
        lastUsed = _frame;
        ++_usedThisFrame;
    }
}

// One rebuild serves all uploads since the last; until it runs, levels 1 and 2 do not show the new
// cells.
void UiAtlas::EndFrame() {
    if (!_dirty)
        return;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    _dirty = false;
}

// Leaves `x` and `y` untouched on failure. Shelves fill from left to right and space is never
// given back singly, only by Clear.
bool UiAtlas::Place(int width, int height, int& x, int& y) {
    width = RoundUp(width);
    height = RoundUp(height);
    if (width > _size || height > _size)
        return false;
    // The lowest shelf that is high enough without wasting much of its height; then a new shelf; then any shelf
    // that is high enough.
    Shelf* best = nullptr;
    // A cell 40 high accepts shelves from 40 to 64 high (40 + 20 + 4) in this first pass.
    for (Shelf& s : _shelves)
        if (s.height >= height && s.height <= height + height / 2 + GRID && s.used + width <= _size &&
            (!best || s.height < best->height))
            best = &s;
    if (!best && _top + height <= _size) {
        _shelves.push_back({_top, height, 0});
        _top += height;
        best = &_shelves.back();
    }
    if (!best)
        for (Shelf& s : _shelves)
            if (s.height >= height && s.used + width <= _size && (!best || s.height < best->height))
                best = &s;
    if (!best)
        return false;
    x = best->used;
    y = best->y;
    best->used += width;
    return true;
}

UiAtlas::Region UiAtlas::RegionOf(int x, int y, int width, int height) const {
    const float s = static_cast<float>(_size);
    return {{static_cast<float>(x) / s, static_cast<float>(y) / s},
            {static_cast<float>(x + width) / s, static_cast<float>(y + height) / s}};
}

void UiAtlas::Upload(int x, int y, int width, int height, const std::vector<uint8_t>& rgba) {
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    _dirty = true;
}

const UiAtlas::Region* UiAtlas::SpriteRegion(const Sprite& sprite) {
    const std::shared_ptr<Texture>& texture = sprite.texture;
    // The copy below indexes the pixels unchecked, so their size must match the dimensions
    // exactly, at four bytes a pixel.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
        return nullptr;
    int x0 = 0, y0 = 0, x1 = texture->width, y1 = texture->height;
    // A sprite without a positive size stands for the whole texture; otherwise its rectangle is
    // cut to the texture, so x -5 with width 20 keeps columns 0 to 14.
    if (sprite.width > 0 && sprite.height > 0) {
        x0 = std::clamp(sprite.x, 0, texture->width);
        y0 = std::clamp(sprite.y, 0, texture->height);
        x1 = std::clamp(sprite.x + sprite.width, 0, texture->width);
        y1 = std::clamp(sprite.y + sprite.height, 0, texture->height);
    }
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || w > MAX_SPRITE || h > MAX_SPRITE)
        return nullptr;
    const SpriteKey key{texture.get(), x0, y0, w, h};
    const auto found = _sprites.find(key);
    if (found != _sprites.end()) {
        // The address alone does not identify a texture, since a new one may reuse it; the weak
        // pointer tells them apart, and the revision reveals changed pixels.
        if (found->second.source.lock() == texture && found->second.revision == texture->revision) {
            MarkUsed(found->second.lastUsed);
            return &found->second.region;
        }
        // New pixels (or another texture at the old one's address): the old cell is left behind.
        if (found->second.lastUsed == _frame)
            --_usedThisFrame;
        _sprites.erase(found);
        _wasted = true;
    }

    const int cellW = RoundUp(w + 2 * GAP), cellH = RoundUp(h + 2 * GAP);
    int cx = 0, cy = 0;
    if (!Place(cellW, cellH, cx, cy)) {
        _overflowed = true;
        return nullptr;
    }
    _scratch.resize(static_cast<size_t>(cellW) * static_cast<size_t>(cellH) * 4);
    for (int r = 0; r < cellH; ++r) {
        // Clamping repeats the edge rows: with h = 10 the cell is 20 high, rows 0 to 3 copy the
        // first row, 4 to 13 hold the sprite and 14 to 19 copy the last.
        const int sy = y0 + std::clamp(r - GAP, 0, h - 1);
        for (int c = 0; c < cellW; ++c) {
            const int sx = x0 + std::clamp(c - GAP, 0, w - 1);
            const uint8_t* from = &texture->pixels[(static_cast<size_t>(sy) * texture->width + sx) * 4];
            std::copy(from, from + 4, &_scratch[(static_cast<size_t>(r) * cellW + c) * 4]);
        }
    }
    Upload(cx, cy, cellW, cellH, _scratch);
    SpriteCell& cell = _sprites[key];
    cell.source = texture;
    cell.revision = texture->revision;
    cell.region = RegionOf(cx + GAP, cy + GAP, w, h);
    MarkUsed(cell.lastUsed);
    return &cell.region;
}

// Glyph keys hold bare font addresses, so a dead font's entries must go before a new font at the
// same address could match them.
void UiAtlas::ForgetGoneFonts() {
    // A gone font draws nothing more; its cells stay in the texture, wasted, until the atlas is emptied.
    for (auto f = _fonts.begin(); f != _fonts.end();) {
        if (!f->second.expired()) {
            ++f;
            continue;
        }
        std::erase_if(_glyphs, [&](const auto& entry) {
            if (entry.first.font != f->first)
                return false;
            if (entry.second.lastUsed == _frame)
                --_usedThisFrame;
            _wasted = true;
            return true;
        });
        f = _fonts.erase(f);
    }
}

const UiAtlas::Glyph* UiAtlas::GlyphOf(const std::shared_ptr<const Font>& font, int glyph) {
    if (!font || glyph <= 0)
        return nullptr;
    const auto known = std::find_if(_fonts.begin(), _fonts.end(), [&](const auto& f) { return f.first == font.get(); });
    if (known == _fonts.end() || known->second.lock() != font) {
        ForgetGoneFonts();
        _fonts.emplace_back(font.get(), font);
    }
    const GlyphKey key{font.get(), glyph};
    if (const auto it = _glyphs.find(key); it != _glyphs.end()) {
        MarkUsed(it->second.lastUsed);
        return &it->second.glyph;
    }
    Font::DistanceImage image;
    // A failure is not remembered, so the next request tries again.
    if (!font->RenderDistance(glyph, GLYPH_PIXELS, GLYPH_PADDING, image))
        return nullptr;
    GlyphCell& cell = _glyphs[key];
    MarkUsed(cell.lastUsed);
    Glyph& out = cell.glyph;
    // A glyph without an image is cached without a cell, so it takes no room and is not rendered
    // again.
    if (image.width <= 0 || image.height <= 0) {
        out.empty = true;
        return &out;
    }
    const int cellW = RoundUp(image.width + 2 * GAP), cellH = RoundUp(image.height + 2 * GAP);
    int cx = 0, cy = 0;
    if (!Place(cellW, cellH, cx, cy)) {
        // Undoes the MarkUsed above, as the entry it counted is removed again.
        --_usedThisFrame;
        _glyphs.erase(key);
        _overflowed = true;
        return nullptr;
    }
    // White everywhere so that filtering at the outline never darkens the text's colour.
    _scratch.assign(static_cast<size_t>(cellW) * static_cast<size_t>(cellH) * 4, 255);
    for (int r = 0; r < cellH; ++r)
        for (int c = 0; c < cellW; ++c) {
            const int ix = c - GAP, iy = r - GAP;
            const bool inside = ix >= 0 && iy >= 0 && ix < image.width && iy < image.height;
            _scratch[(static_cast<size_t>(r) * cellW + c) * 4 + 3] =
                inside ? image.distance[static_cast<size_t>(iy) * image.width + ix] : 0;
        }
    Upload(cx, cy, cellW, cellH, _scratch);
    out.region = RegionOf(cx + GAP, cy + GAP, image.width, image.height);
    const float k = 1.0f / GLYPH_PIXELS;
    // Turns the image's y-down pixels into y-up units of font size: offsetY -30 with height 40
    // spans from 10 pixels below the pen to 30 above, each times `k`.
    out.lowerLeft = {static_cast<float>(image.offsetX) * k, -static_cast<float>(image.offsetY + image.height) * k};
    out.upperRight = {static_cast<float>(image.offsetX + image.width) * k, -static_cast<float>(image.offsetY) * k};
    return &out;
}

} // namespace Engine
