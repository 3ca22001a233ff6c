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

/// The most a deflate stream expands: 258 bytes for every 2 bits of it.
constexpr uint64_t DEFLATE_MAX_RATIO = 1032;

/// Channels of a PNG colour type as the decoder counts them (a palette image has one, its index).
uint64_t PngChannels(uint8_t colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

/// Checks the chunks of `bytes` before the decoder reads them, because it makes room for what they announce before
/// reading it: each image-data chunk as long as its length says, the whole image as large as its header says. A
/// chunk before the end chunk must lie inside the file, and the image data must be able to hold the image; false
/// with `error` otherwise. `kept` is set to `bytes` without its empty image-data chunks, which the format allows and
/// which carry nothing, but which the decoder copies from before it has any buffer when one comes first; it is
/// left empty when there is none to drop. What does not start as a PNG is left for the decoder to refuse.
bool CheckPngChunks(std::string_view bytes, std::string& kept, std::string& error) {
    constexpr size_t SIGNATURE = 8, HEADER = 8, CRC = 4;
    if (!bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return true;
    uint64_t pixelBits = 0;
    uint64_t dataBytes = 0;
    size_t copied = 0;
    for (size_t at = SIGNATURE; at + HEADER <= bytes.size();) {
        const size_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        // The decoder reads nothing after the end chunk.
        if (type == "IEND")
            break;
        if (length > bytes.size() - at - HEADER || bytes.size() - at - HEADER - length < CRC) {
            error = "the '" + std::string(type) + "' chunk runs past the end of the file";
            return false;
        }
        const size_t end = at + HEADER + length + CRC;
        if (type == "IHDR" && at == SIGNATURE && length == 13) {
            // Sides the decoder refuses are left to it.
            const std::string_view header = bytes.substr(at + HEADER, length);
            const uint64_t width = BigEndian32(header, 0), height = BigEndian32(header, 4);
            if (width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE)
                pixelBits =
                    width * height * static_cast<uint8_t>(header[8]) * PngChannels(static_cast<uint8_t>(header[9]));
        } else if (type == "IDAT") {
            dataBytes += length;
            if (length == 0) {
                kept.append(bytes.substr(copied, at - copied));
                copied = end;
            }
        }
        at = end;
    }
    // Interlaced or not, the image data must inflate to at least every pixel's bits.
    if (pixelBits / 8 > DEFLATE_MAX_RATIO * (dataBytes + 1)) {
        error = "its image data is too short for the image its header announces";
        return false;
    }
    if (copied > 0)
        kept.append(bytes.substr(copied));
    return true;
}

} // namespace

bool DecodePng(std::string_view bytes, Texture& texture, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return false;
    }
    std::string filtered;
    std::string refused;
    if (!CheckPngChunks(bytes, filtered, refused)) {
        error = "not a readable PNG image (" + refused + ")";
        return false;
    }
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
