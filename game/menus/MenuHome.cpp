#include "game/menus/MenuHome.h"

#include "framework/ads/AdsManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/Game.h"

namespace Korvel {

ENGINE_REGISTER(MenuHome) {
    t.Field("bPlay", &MenuHome::bPlay).Method("Play", &MenuHome::Play);
}

void MenuHome::OnFirstRun() {
    if (Engine::Button* play = bPlay.Get())
        play->AddClickListener([this] { Play(); });
}

void MenuHome::Init() {}

void MenuHome::Play() {
    auto enterPlaying = [] {
        if (Game* g = ZOBehaviour::GAME.Get())
            g->SetState(Game::States::Playing);
    };
    Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr;
    if (ads)
        ads->ShowInterstitial(enterPlaying, -1, false);
    else
        enterPlaying();
}

} // namespace Korvel
