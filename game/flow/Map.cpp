/*
 * Applies a course's settings when it first runs, then follows the hero's time position. Each
 * frame turns the sky with it, while PlayAnimation and StopAnimation, called from outside, pose or
 * stop the moving parts and effects. Settings that depend on the hero, the menu, the sky or the
 * door are skipped when that object is absent.
 */
#include "game/flow/Map.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Slider.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"

#include <algorithm>

namespace Korvel {

ENGINE_REGISTER(Map) {
    t.Field("anim", &Map::anim)
        .Field("nameAnim", &Map::nameAnim)
        .Field("valuePositionGauge", &Map::valuePositionGauge)
        .Field("colorSky", &Map::colorSky)
        .Field("skybox", &Map::skybox)
        .Field("particleSettings", &Map::particleSettings)
        .Field("door", &Map::door)
        .Field("nbCoins", &Map::nbCoins)
        .Field("excludedBonus", &Map::excludedBonus)
        .Method("coinsPickup", &Map::coinsPickup)
        .Method("doorOpen", &Map::doorOpen);
}

float Map::SlideValue() const {
    const Player* hero = player();
    return hero ? std::clamp(hero->slideValue, 0.0f, 1.0f) : 0.0f;
}

void Map::OnFirstRun() {
    if (Game* g = game(); g && g->menuGame)
        if (Engine::Slider* gauge = g->menuGame->Gauge.Get())
            gauge->SetValue(valuePositionGauge);
    if (skybox)
        skybox->SetColor("_TintColor", colorSky);
    // The tint above is written for every sky colour, but the neutral one leaves the scene's fog
    // untouched.
    if (colorSky != NEUTRAL_SKY)
        GetScene().System<Engine::SceneRenderer>().Settings().fogColor = colorSky;
    // The count starts from the stored balance, so it is a total and not this run's pickups: 120
    // stored and 5 picked up give 125.
    if (dataManager())
        nbCoins = dataManager()->GetCoins();
    if (Game* g = game(); g && g->menuGame)
        if (Engine::SceneObject* gold = g->menuGame->Owner()->FindChild("Gold"))
            gold->SetActive(false);
    if (Engine::AnimationController* d = door.Get())
        d->Owner()->SetActive(false);
}

void Map::OnFrame() {
    // The angle grows from 0 to 30 over the range; position 0.5 gives 15.
    if (skybox)
        skybox->SetFloat("_Rotation", 30.0f * SlideValue());
}

void Map::PlayAnimation() {
    // The raw position is used here, not the clamped one from SlideValue.
    const float slideValue = player() ? player()->slideValue : 0.0f;
    // The two lists are paired by index, and the shorter one ends the loop, so a part without a
    // clip name is left alone.
    for (size_t k = 0; k < anim.size() && k < nameAnim.size(); ++k) {
        Engine::ClipPlayer* part = anim[k].Get();
        if (!part)
            continue;
        part->Play(nameAnim[k]);
        // The position is a fraction of each clip's own length: 0.25 puts a 4-second clip at 1
        // second and a 2-second clip at 0.5, so parts of different lengths stay in step.
        part->SetTime(nameAnim[k], slideValue * part->GetLength(nameAnim[k]));
    }
    for (const auto& handle : particleSettings)
        if (Engine::ParticleSystem* ps = handle.Get()) {
            if (slideValue < 1)
                ps->Play();
            else
                ps->Pause();
        }
}

void Map::StopAnimation() {
    for (size_t k = 0; k < anim.size() && k < nameAnim.size(); ++k)
        if (Engine::ClipPlayer* part = anim[k].Get())
            part->Stop(nameAnim[k]);
    for (const auto& handle : particleSettings)
        if (Engine::ParticleSystem* ps = handle.Get())
            ps->Pause();
}

void Map::doorOpen() {
    if (Engine::AnimationController* d = door.Get())
        d->SetTrigger("Open");
}

} // namespace Korvel
