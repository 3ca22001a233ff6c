// Replies to the cross-promotion box's ad request, through the request client into the box (without its video
// player, which would go out to the address): an ad the box keeps reads back as it was written, its video is a web
// address, and the display report it sends with the ad's identifiers is one too. The input's first byte chooses the
// status (and so whether the transfer succeeded), the rest is the body.
#include "engine/core/Services.h"
#include "engine/platform/HttpClient.h"
#include "engine/ui/Button.h"
#include "framework/ads/Ads.h"
#include "framework/ads/UtilsAds.h"
#include "framework/core/ZODataManager.h"
#include "framework/remote/RequestManager.h"
#include "fuzz/Harnesses.h"

#include <memory>

namespace Korvel::Fuzz {

int FuzzAdReply(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Engine::FakeHttpClient http;
    http.autoReply = ServiceReply(data, size);
    const Engine::ScopedService<Engine::HttpClient> httpService(&http);

    GameWorld world;
    Engine::SceneObject* hubObject = world.scene.CreateObject("Hub");
    hubObject->SetActive(false);
    auto* hub = hubObject->AddComponent<Tessel::ZOManager>();
    auto config = std::make_shared<Tessel::ZOConfig>();
    config->gameZoId = "game";
    hub->zoConfig = config;
    world.scene.CreateObject("Settings", hubObject)->AddComponent<Tessel::ZODataManager>();
    world.scene.CreateObject("Requests", hubObject)->AddComponent<Tessel::RequestManager>();
    Engine::SceneObject* boxObject = world.scene.CreateObject("Ads", hubObject);
    auto* utils = boxObject->AddComponent<Tessel::UtilsAds>();
    const Engine::Handle<Tessel::Ads> box(boxObject->AddComponent<Tessel::Ads>());
    box->utilsAds.Reset(utils);
    box->button.Reset(world.scene.CreateObject("button", boxObject)->AddComponent<Engine::Button>());
    hubObject->SetActive(true);
    // The request goes out at the box's first run; the client answers it at the next frame's poll.
    for (int frame = 0; frame < 3 && box; ++frame) {
        http.Poll();
        world.scene.Frame(1.0 / 60.0);
    }
    if (!box || !box->ad)
        return 0;
    const Tessel::AdJson& ad = *box->ad;
    FUZZ_CHECK(Engine::IsHttpAddress(ad.video), "the box kept an ad whose video is not a web address");
    std::string error;
    const Engine::Json written = Tessel::ObjectJson<Tessel::AdJson>{ad};
    const auto again = Tessel::JsonToObject<Tessel::AdJson>(Engine::JsonText(written), error);
    FUZZ_CHECK(again && Engine::Json(*again) == Engine::Json(ad), "a written ad reads differently");
    box->Play();
    FUZZ_CHECK(!http.sent.empty() && Engine::IsHttpAddress(http.sent.back().second.url),
               "the display report's address is not a web address");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzAdReply(data, size);
}
#endif
