#include "RunSupport.h"
#include "engine/platform/ImageDecoding.h"

#include <filesystem>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

Engine::Texture ReadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Engine::Texture picture;
    std::string error;
    EXPECT_TRUE(Engine::DecodePng(bytes.str(), picture, error)) << error;
    return picture;
}

// The same seeded run twice on a fresh data folder, the second with the overlay in its picture: the overlay shows,
// and the run's state, its log and its store (but for the wall-clock time of the first launch) stay the same.
TEST(Overlay, APictureShowsItWhileTheRunStaysTheSame) {
    TempDir dir;
    const auto run = [&](const std::string& name, bool overlay) {
        std::filesystem::remove_all(dir.File("data"));
        std::vector<std::string> args{"--seed",       "7",
                                      "--frames",     "45",
                                      "--screen",     "576x1248",
                                      "--data-dir",   dir.File("data"),
                                      "--watch",      "Game",
                                      "--dump",       dir.File(name + ".json"),
                                      "--screenshot", dir.File(name + ".png")};
        if (overlay)
            args.push_back("--overlay");
        const auto result = RunHourglass(args, dir);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        Engine::Json dump = ReadJson(dir.File(name + ".json"));
        dump["prefs"].erase("TIMESTAMP1");
        return dump;
    };
    const Engine::Json plain = run("plain", false);
    const Engine::Json overlaid = run("overlay", true);
    ASSERT_TRUE(plain.contains("objects"));
    for (const auto& [key, value] : plain.items())
        EXPECT_EQ(overlaid[key], value) << key;

    const Engine::Texture a = ReadPng(dir.File("plain.png")), b = ReadPng(dir.File("overlay.png"));
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        changed +=
            a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
    // The window covers a good part of the screen and nothing else moves.
    EXPECT_GT(changed, a.pixels.size() / 4 / 10);
    EXPECT_LT(changed, a.pixels.size() / 4 * 3 / 4);
}

} // namespace
