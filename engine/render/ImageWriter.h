#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// Writes an RGBA image (8 bits per channel, rows top to bottom, width × height × 4 bytes) as a PNG file. False
/// with `error` naming the file when the size does not match the pixels or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

} // namespace Engine
