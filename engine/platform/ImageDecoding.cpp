#include "engine/platform/ImageDecoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

// The one place stb_image's implementation is compiled; other files include the header alone.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace Engine {

static_assert(STBI_MAX_DIMENSIONS == MAX_IMAGE_SIDE);

namespace {

uint32_t BigEndian32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

/// `bytes` without its empty image-data chunks, which the format allows and which carry nothing, but which the
/// decoder copies from before it has any buffer when one comes first. Empty when there is none to drop; what
/// follows a chunk that runs past the end is kept as it is, for the decoder to refuse.
std::string WithoutEmptyDataChunks(std::string_view bytes) {
    constexpr size_t SIGNATURE = 8, HEADER = 8, CRC = 4;
    std::string kept;
    size_t copied = 0;
    for (size_t at = SIGNATURE; at + HEADER <= bytes.size();) {
        const size_t length = BigEndian32(bytes, at);
        if (length > bytes.size() - at - HEADER)
            break;
        const size_t end = std::min(bytes.size(), at + HEADER + length + CRC);
        if (length == 0 && bytes.substr(at + 4, 4) == "IDAT") {
            kept.append(bytes.substr(copied, at - copied));
            copied = end;
        }
        at = end;
    }
    if (copied > 0)
        kept.append(bytes.substr(copied));
    return kept;
}

} // namespace

bool DecodePng(std::string_view bytes, Texture& texture, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return false;
    }
    const std::string filtered = WithoutEmptyDataChunks(bytes);
    if (!filtered.empty())
        bytes = filtered;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
        return false;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    ++texture.revision;
    return true;
}

} // namespace Engine
