#include "RunSupport.h"
#include "support/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

/// The watched component of `type` in the dump's objects at `path`.
const Engine::Json* WatchedComponent(const Engine::Json& dump, const std::string& path, const std::string& type) {
    std::function<const Engine::Json*(const Engine::Json&)> search = [&](const Engine::Json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == type)
                return &node;
            for (const auto& [key, value] : node.items())
                if (const Engine::Json* found = search(value))
                    return found;
        } else if (node.is_array()) {
            for (const auto& value : node)
                if (const Engine::Json* found = search(value))
                    return found;
        }
        return static_cast<const Engine::Json*>(nullptr);
    };
    return dump["objects"].contains(path) ? search(dump["objects"][path]) : nullptr;
}

// The box's ad and its video come from a web service on loopback; a script shows the box, takes a picture of it
// (kept in HD_PROMO_SHOTS when that names a folder) and taps it.
TEST(CrossPromotion, AScriptShowsTheBoxWithItsVideoAndATapOpensTheStorePage) {
    TempDir dir;
    TestSupport::LoopbackServer server;
    const std::string video = server.Address() + "/promo.mp4";
    server.Route("/promo.mp4", 200, E2E::ReadText(std::string(HD_TEST_DATA) + "/promo.mp4"));
    server.Route("/ads/request", 200,
                 R"({"data": {"game_key": "tumble-tower", "game_id": 12, "video_id": 34, "device_id": 56,
                              "link": "https://store.example/tumble-tower", "video": ")" +
                     video + R"(", "name": "Tumble Tower"}})");
    E2E::WriteText(dir.File("config.json"), R"({"webServiceUrl": ")" + server.Address() + R"(/v"})");
    // The video is fetched and decoded in real time while the frames run at their own pace: the picture is taken
    // late enough for any machine to have had the first picture ready.
    E2E::WriteText(dir.File("show.json"), R"({"steps": [{"frame": 3, "call": {"object": "ZOManager/Ads", "method": "Show"}},
        {"frame": 240, "screenshot": ")" + dir.File("promo.png") +
                                              R"("},
        {"frame": 241, "tap": "ZOManager/Ads/Holder/button"},
        {"frame": 244, "quit": true}]})");
    const auto run =
        RunHourglass({"--config", dir.File("config.json"), "--script", dir.File("show.json"), "--screen", "576x1248",
                      "--data-dir", dir.File("data"), "--dump", dir.File("end.json"), "--watch", "ZOManager/Ads"},
                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (const char* shots = std::getenv("HD_PROMO_SHOTS")) {
        std::filesystem::create_directories(shots);
        std::filesystem::copy_file(dir.File("promo.png"), std::filesystem::path(shots) / "promo.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    const auto dump = ReadJson(dir.File("end.json"));
    const Engine::Json* box = WatchedComponent(dump, "ZOManager/Ads", "Korvel::Tessel::Ads");
    const Engine::Json* player = WatchedComponent(dump, "ZOManager/Ads", "Engine::VideoPlayer");
    ASSERT_TRUE(box && player) << dump["objects"].dump(1);
    EXPECT_EQ((*box)["state"]["shown"], true);
    EXPECT_EQ((*box)["state"]["ad"]["name"], "Tumble Tower");
    EXPECT_EQ((*player)["state"]["state"], "Playing");
    EXPECT_EQ((*player)["state"]["picture"], Engine::Json::array({320, 180}));
    EXPECT_GT((*player)["state"]["framesShown"].get<int>(), 1);

    std::vector<std::string> asked;
    for (const auto& request : dump["http"]) {
        const std::string url = request["url"];
        const size_t at = url.find("/v6/ads/");
        if (at != std::string::npos)
            asked.push_back(url.substr(at + 8, url.find('?') - at - 8));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"request", "display", "click"}));
    const std::string log = dump["log"].dump();
    EXPECT_NE(log.find("https://store.example/tumble-tower"), std::string::npos) << "the headless browser's line";
}

} // namespace
