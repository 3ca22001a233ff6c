#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/platform/Texture.h"

#include <memory>

namespace Engine {

/// A rectangle of a texture drawn by UI images. A sprite file is a PNG (the whole image is the sprite).
class Sprite : public Asset {
public:
    static constexpr const char* KIND = "sprite";
    const char* Kind() const override { return KIND; }

    std::shared_ptr<Texture> texture;
    /// The sprite's rectangle in texture pixels, origin top left.
    int x = 0, y = 0, width = 0, height = 0;
    /// Pivot as a fraction of the rectangle, (0.5, 0.5) the centre.
    Vec2 pivot{0.5f, 0.5f};
};

} // namespace Engine
