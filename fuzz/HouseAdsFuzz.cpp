// The ad network's house ads and the sprites they share: a document reads whole or changes nothing, and what
// reads is drawn (full-screen ads of either kind and the banner) as the network draws it over the game.
#include "engine/sdk/SimulatedAdNetwork.h"
#include "fuzz/Harnesses.h"

#include <algorithm>
#include <vector>

namespace Korvel::Fuzz {

int FuzzHouseAds(const uint8_t* data, size_t size) {
    using Network = Engine::SimulatedAdNetwork;
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    GameWorld world;
    Network network(Network::Settings::Instant());
    const std::vector<Network::HouseAd> builtIn = network.houseAds;
    if (!network.ReadCreatives(doc, FILE_NAME, error)) {
        FUZZ_CHECK(network.houseAds.size() == builtIn.size() && network.sprites.close.empty(),
                   "house ads that failed to read changed the network's");
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a house-ads error does not name its file");
        return 0;
    }
    FUZZ_CHECK(!network.houseAds.empty(), "the network has no house ad to draw");
    network.Attach(world.scene);
    network.SetSdkKey("key");
    network.InitializeSdk();
    world.scene.Frame(1.0 / 60.0);
    network.CreateBanner("banner", Engine::AdMediationSdk::BannerPosition::BottomCenter);
    network.ShowBanner("banner");
    // Each format shows one house ad after another: as many shows as there are house ads draws every one.
    const size_t shows = std::min<size_t>(network.houseAds.size(), 4);
    for (size_t show = 0; show < 2 * shows; ++show) {
        const bool rewarded = show % 2 == 1;
        rewarded ? network.LoadRewardedAd("unit") : network.LoadInterstitial("unit");
        world.scene.Frame(1.0 / 60.0);
        rewarded ? network.ShowRewardedAd("unit") : network.ShowInterstitial("unit");
        world.scene.Frame(1.0 / 60.0);
        network.Close();
        world.scene.Frame(1.0 / 60.0);
    }
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzHouseAds(data, size);
}
#endif
