#include "engine/platform/ImageDecoding.h"

#include <climits>

// The one place stb_image's implementation is compiled; other files include the header alone.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace Engine {

static_assert(STBI_MAX_DIMENSIONS == MAX_IMAGE_SIDE);

bool DecodePng(std::string_view bytes, Texture& texture, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return false;
    }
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
