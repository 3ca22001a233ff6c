#pragma once

#include "engine/core/Asset.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// An image in memory: RGBA, 8 bits per channel, rows top to bottom. The renderer uploads it on first use and
/// re-uploads it when `revision` changes.
class Texture : public Asset {
public:
    static constexpr const char* KIND = "texture";
    const char* Kind() const override { return KIND; }

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes
    uint32_t revision = 0;
};

} // namespace Engine
