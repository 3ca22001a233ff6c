#include "engine/platform/ImageDecoding.h"

#include "TempFolder.h"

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

TEST(PngDecoding, RefusesWhatIsNotAWholeImageAndLeavesTheTextureAlone) {
    const std::string cases[] = {
        "",
        "not a PNG",
        PIXELS.substr(0, 40),
        PIXELS.substr(0, FIRST_DATA_CHUNK) + EMPTY_DATA_CHUNK,
    };
    for (const std::string& bytes : cases) {
        Engine::Texture texture;
        texture.width = 7;
        std::string error;
        EXPECT_FALSE(Engine::DecodePng(bytes, texture, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(texture.width, 7);
    }
}

} // namespace
