#include "engine/platform/ImageDecoding.h"

#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string PIXELS = TestSupport::ReadAll(std::filesystem::path(HD_TEST_DATA) / "Pixels.png");
/// Where the fixture's one image-data chunk starts: after the signature and the 25 bytes of its header chunk.
constexpr size_t FIRST_DATA_CHUNK = 33;
const std::string EMPTY_DATA_CHUNK("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);

TEST(PngDecoding, ReadsTheImageWhereverAnEmptyDataChunkStands) {
    Engine::Texture plain;
    std::string error;
    ASSERT_TRUE(Engine::DecodePng(PIXELS, plain, error)) << error;
    EXPECT_EQ(plain.width, 2);
    EXPECT_EQ(plain.height, 2);
    EXPECT_EQ(plain.pixels.size(), 16u);
    // An empty chunk first once had the decoder copy into a buffer it did not have yet.
    const std::string before = PIXELS.substr(0, FIRST_DATA_CHUNK) + EMPTY_DATA_CHUNK + PIXELS.substr(FIRST_DATA_CHUNK);
    const std::string after =
        PIXELS.substr(0, PIXELS.size() - 12) + EMPTY_DATA_CHUNK + PIXELS.substr(PIXELS.size() - 12);
    for (const std::string& bytes : {before, after}) {
        Engine::Texture texture;
        ASSERT_TRUE(Engine::DecodePng(bytes, texture, error)) << error;
        EXPECT_EQ(texture.pixels, plain.pixels);
    }
}

/// The fixture with its header's width and height both `side`.
std::string PixelsOfSide(uint32_t side) {
    std::string bytes = PIXELS;
    for (size_t at : {size_t{16}, size_t{20}})
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(side >> (8 * (3 - i)) & 0xFF);
    return bytes;
}

TEST(PngDecoding, RefusesWhatIsNotAWholeImageAndLeavesTheTextureAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; ///< part of the error
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"not a PNG", "not a PNG", ""},
        {"cut inside a chunk's header", PIXELS.substr(0, 40), ""},
        {"cut inside its data", PIXELS.substr(0, 60), "'IDAT' chunk runs past the end"},
        {"no image data", PIXELS.substr(0, FIRST_DATA_CHUNK) + EMPTY_DATA_CHUNK, ""},
        // Found by the fuzzer: the decoder made room for a data chunk's announced 2 GB before finding the file end.
        {"data chunk past the end",
         TestSupport::ReadAll(std::filesystem::path(HD_SOURCE_DIR) / "fuzz/crashes/Png/data-chunk-past-the-end.png"),
         "'IDAT' chunk runs past the end"},
        // And for the whole image its header announces, a gigabyte for a few bytes of data.
        {"image larger than its data holds", PixelsOfSide(16384), "too short for the image"},
        {"image larger than the decoder reads", PixelsOfSide(16385), "Very large image"},
    };
    for (const Case& c : cases) {
        Engine::Texture texture;
        texture.width = 7;
        std::string error;
        EXPECT_FALSE(Engine::DecodePng(c.bytes, texture, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(texture.width, 7) << c.name;
    }
}

} // namespace
