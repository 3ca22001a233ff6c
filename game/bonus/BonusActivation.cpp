/*
 * Keeps the look of one bonus button in step with its state. Bonuses calls Reset when it prepares
 * a new offer and Activated when the bonus is granted; neither touches BonusManager, which holds
 * the actual choice.
 */
#include "game/bonus/BonusActivation.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel {

ENGINE_REGISTER(BonusActivation) {
    t.Field("bonus", &BonusActivation::bonus)
        .Field("chance", &BonusActivation::chance)
        .Field("active", &BonusActivation::active)
        .Method("Activated", &BonusActivation::Activated)
        .Method("Reset", &BonusActivation::Reset);
}

void BonusActivation::OnCreate() {
    Super::OnCreate();
    // Until this has run both handles are empty, and Activated and Reset then switch the marker
    // but skip the tint.
    _image.Reset(Owner()->GetComponent<Engine::Image>());
    _bt.Reset(Owner()->GetComponent<Engine::Button>());
}

// Readiness is polled every frame because an ad can become ready or be used up while the button is
// on screen. Without a hub or an ads manager the button stays disabled.
void BonusActivation::OnFrame() {
    Tessel::ZOManager* hub = zoManager();
    const Tessel::AdsManager* ads = hub ? hub->adsManager() : nullptr;
    if (Engine::Button* button = _bt.Get())
        button->interactable = ads && ads->IsRewardBasedVideo();
}

void BonusActivation::Activated() {
    if (Engine::Image* image = _image.Get())
        image->color = _greenColor;
    if (Engine::SceneObject* marker = active.Get())
        marker->SetActive(true);
}

void BonusActivation::Reset() {
    if (Engine::Image* image = _image.Get())
        image->color = Engine::Color::White();
    if (Engine::SceneObject* marker = active.Get())
        marker->SetActive(false);
}

} // namespace Korvel
