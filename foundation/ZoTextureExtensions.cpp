/*
 * Copies textures and sprites and swaps one exact colour for another in RGBA pixel data.
 * Duplicating a sprite goes through the texture copy, so recolouring the duplicate leaves the
 * source's pixels alone.
 */
#include "foundation/ZoTextureExtensions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Korvel {
namespace {

std::array<uint8_t, 4> Bytes(Engine::Color c) {
    // Clamped first so that the byte cannot wrap, then rounded to the nearest: 0.5 gives 127.5 and
    // so 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

} // namespace

std::shared_ptr<Engine::Texture> ZoTextureExtensions::Duplicate(const Engine::Texture& texture) {
    auto copy = std::make_shared<Engine::Texture>();
    copy->width = texture.width;
    copy->height = texture.height;
    copy->pixels = texture.pixels;
    return copy;
}

void ZoTextureExtensions::ReplaceColor(Engine::Texture& texture, Engine::Color color, Engine::Color colorReplace) {
    const auto from = Bytes(color), to = Bytes(colorReplace);
    bool changed = false;
    // The bound skips an incomplete last pixel: with 10 bytes, i takes 0 and 4, and the last two
    // bytes stay untouched.
    for (size_t i = 0; i + 3 < texture.pixels.size(); i += 4)
        if (std::equal(from.begin(), from.end(), texture.pixels.begin() + static_cast<std::ptrdiff_t>(i))) {
            std::copy(to.begin(), to.end(), texture.pixels.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    // A call that matches no pixel leaves the revision as it was.
    if (changed)
        ++texture.revision;
}

std::shared_ptr<Engine::Sprite> ZoSpriteExtensions::Duplicate(const Engine::Sprite& sprite) {
    auto copy = std::make_shared<Engine::Sprite>();
    if (sprite.texture) {
        copy->texture = ZoTextureExtensions::Duplicate(*sprite.texture);
        copy->width = copy->texture->width;
        copy->height = copy->texture->height;
    }
    copy->pivot = {0.5f, 0.5f};
    return copy;
}

} // namespace Korvel
