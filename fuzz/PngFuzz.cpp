// Images through the engine's PNG decoder: a decoded image holds width x height RGBA pixels, a refused one leaves the
// texture as it was.
#include "engine/platform/ImageDecoding.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzPng(const uint8_t* data, size_t size) {
    Prepare();
    Engine::Texture texture;
    texture.width = 1;
    texture.height = 1;
    texture.pixels = {1, 2, 3, 4};
    std::string error;
    if (Engine::DecodePng(Text(data, size), texture, error)) {
        FUZZ_CHECK(texture.width > 0 && texture.height > 0 && texture.width <= Engine::MAX_IMAGE_SIDE &&
                       texture.height <= Engine::MAX_IMAGE_SIDE,
                   "a decoded image has a side out of range");
        FUZZ_CHECK(texture.pixels.size() == static_cast<size_t>(texture.width) * texture.height * 4,
                   "a decoded image's pixels do not fill it");
    } else {
        FUZZ_CHECK(texture.width == 1 && texture.pixels.size() == 4, "a refused image changed the texture");
        FUZZ_CHECK(!error.empty(), "a refused image gives no reason");
    }
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzPng(data, size);
}
#endif
