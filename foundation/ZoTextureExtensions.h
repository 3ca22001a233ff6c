#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Sprite.h"
#include "engine/platform/Texture.h"

#include <memory>

namespace Korvel {

/// Texture helpers: copies and colour replacement on the pixels kept in memory.
class ZoTextureExtensions {
public:
    /// A new texture of the same size holding a copy of the pixels.
    static std::shared_ptr<Engine::Texture> Duplicate(const Engine::Texture& texture);
    /// A copy whose pixels can be read. Textures keep their pixels in memory here, so this is Duplicate.
    static std::shared_ptr<Engine::Texture> DuplicateReadable(const Engine::Texture& texture) {
        return Duplicate(texture);
    }
    /// Every pixel equal to `color` (8 bits per channel) becomes `colorReplace`.
    static void ReplaceColor(Engine::Texture& texture, Engine::Color color, Engine::Color colorReplace);
};

/// Sprite helpers.
class ZoSpriteExtensions {
public:
    /// A new sprite over a copy of the sprite's texture, covering the whole texture, pivot at the centre.
    static std::shared_ptr<Engine::Sprite> Duplicate(const Engine::Sprite& sprite);
};

} // namespace Korvel
