#pragma once

#include "engine/platform/Texture.h"

#include <string>
#include <string_view>

namespace Engine {

/// Largest width or height of an image that is decoded, in pixels.
constexpr int MAX_IMAGE_SIDE = 16384;

/// Decodes a PNG file held in memory into `texture` as RGBA8, rows top to bottom (grey, palette and RGB images
/// are expanded). False with `error` saying why otherwise; `texture` is untouched on failure.
bool DecodePng(std::string_view bytes, Texture& texture, std::string& error);

} // namespace Engine
