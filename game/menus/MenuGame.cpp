/*
 * Runs the in-game screen around the time gauge: a press pauses the hero and the sound effects, a
 * release lets both go on. OnFrame compares the gauge with the hero's slideValue, switches the
 * rewind animation accordingly and eases _t, which AppearDisappearTraits turns into the opacity of
 * the traces. AnimationHandle and AppearDisappearTraits are not called from OnFrame, so the owner
 * of the frame order has to call them. The key row is separate: nbKey counts the keys and also
 * picks the slot to redraw.
 */
#include "game/menus/MenuGame.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"

#include <algorithm>

namespace Korvel {

ENGINE_REGISTER(MenuGame) {
    t.Field("bBack", &MenuGame::bBack)
        .Field("bSkip", &MenuGame::bSkip)
        .Field("RewindDirection", &MenuGame::RewindDirection)
        .Field("StateTimeline", &MenuGame::StateTimeline)
        .Field("imgKey", &MenuGame::imgKey)
        .Field("state", &MenuGame::state)
        .Field("key", &MenuGame::key)
        .Field("GroupKey", &MenuGame::GroupKey)
        .Field("sliderTime", &MenuGame::sliderTime)
        .Field("Gauge", &MenuGame::Gauge)
        .Field("nbKey", &MenuGame::nbKey)
        .Method("HandlePress", &MenuGame::HandlePress)
        .Method("HandleUp", &MenuGame::HandleUp)
        .Method("PickupKey", &MenuGame::PickupKey)
        .Method("LoseKey", &MenuGame::LoseKey)
        .Method("ResetKey", &MenuGame::ResetKey);
}

namespace {

// Leaves the picture as it is when the image is missing or the list has no sprite at that index,
// so callers need not check either.
void ShowSprite(Engine::Image* image, const std::vector<Engine::AssetRef<Engine::Sprite>>& sprites, size_t index) {
    if (image && index < sprites.size())
        image->sprite = sprites[index];
}

} // namespace

void MenuGame::OnFirstRun() {
    if (Engine::Button* back = bBack.Get())
        back->AddClickListener(
            [this] {
                // Captures nothing and looks the game up when it runs, because the ad may close
                // long after the click.
                auto home = [] {
                    if (Game* g = ZOBehaviour::GAME.Get())
                        g->SetState(Game::States::Home);
                };
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowInterstitial(home, -1, false);
                else
                    home();
            },
            this);
    if (Engine::Button* skip = bSkip.Get())
        skip->AddClickListener(
            [this] {
                // The level is skipped only for a completed reward. Without an ad manager this is
                // called with false and the click changes nothing, whereas the back button still
                // goes home.
                auto skipped = [](bool rewarded) {
                    if (!rewarded)
                        return;
                    // The level moves on before Home is entered, because the course is built on
                    // the way into Home.
                    if (DataManager* data = ZOBehaviour::DATAMANAGER.Get())
                        data->NextLevel();
                    if (Game* g = ZOBehaviour::GAME.Get())
                        g->SetState(Game::States::Home);
                };
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowRewarded(skipped);
                else
                    skipped(false);
            },
            this);
    if (Engine::SceneObject* group = GroupKey.Get())
        group->SetActive(false);

    Gauge.Reset(Owner()->GetComponentInChildren<Engine::Slider>(true));
    _rewindEffect.Reset(Owner()->FindChild("RewindEffect"));
    if (Engine::Image* icon = state.Get()) {
        icon->Owner()->SetActive(true);
        HandleAnimation();
    }
    // The direction picture sits on the same object as the controller. If either is missing its
    // handle stays empty, and the later calls that use it do nothing.
    if (Engine::SceneObject* effect = _rewindEffect.Get()) {
        _animRewind.Reset(effect->GetComponentInChildren<Engine::AnimationController>(true));
        if (Engine::AnimationController* anim = _animRewind.Get())
            _imgRewindDirection.Reset(anim->Owner()->GetComponent<Engine::Image>());
    }
}

void MenuGame::OnFrame() {
    if (Engine::Button* skip = bSkip.Get()) {
        // Asked again each frame, since an ad can become ready or be used up while the screen is
        // open.
        const Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr;
        skip->interactable = ads && ads->IsRewardBasedVideo();
    }
    const Player* hero = player();
    const Engine::Slider* gauge = Gauge.Get();
    if (!hero || !gauge)
        return;
    const float dt = GetTime().DeltaTime();
    // A slideValue equal to the gauge means that nothing is being rewound. _t then falls by 6 a
    // second and otherwise rises by 3, so the effect takes a third of a second to appear in full
    // and a sixth to vanish. A frame of 0.02 s adds 0.06 or takes away 0.12, kept within 0 and 1.
    if (hero->slideValue == gauge->Value()) {
        _t = std::max(0.0f, _t - 6 * dt);
        AnimatorSetBool("Rewind", false);
    } else {
        AnimatorSetBool("Rewind", true);
        // A hero at 0.4 with the gauge at 0.6 has been dragged forward and gets picture 0; with
        // the gauge at 0.2 it gets picture 1.
        ShowSprite(_imgRewindDirection.Get(), RewindDirection, hero->slideValue < gauge->Value() ? 0 : 1);
        _t = std::min(1.0f, _t + 3 * dt);
    }
}

void MenuGame::HandlePress() {
    if (Player* hero = player())
        hero->isPaused = true;
    ShowSprite(state.Get(), StateTimeline, 1);
    if (Tessel::SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr) {
        // The pause comes before StopTime is played, or it would catch that sound too. A
        // ResumeTime left over from a quick release is cut, so the two do not overlap.
        sound->PauseAllEffects();
        sound->StopEffect("ResumeTime");
        sound->PlayEffect("StopTime", 1, "", 0.03f);
    }
}

void MenuGame::HandleUp() {
    if (Player* hero = player())
        hero->isPaused = false;
    ShowSprite(state.Get(), StateTimeline, 0);
    if (Tessel::SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr) {
        // A short press may end while StopTime is still sounding, so it is cut before ResumeTime
        // starts. The effects that HandlePress paused go on last.
        sound->StopEffect("StopTime");
        sound->PlayEffect("ResumeTime", 1, "", 0.03f);
        sound->UnpauseAllEffects();
    }
}

void MenuGame::SettingEventsHandle() {
    if (_eventsSet)
        return;
    // The first launch comes before this screen is first shown, so its first run may not have taken the gauge yet.
    if (!Gauge)
        Gauge.Reset(Owner()->GetComponentInChildren<Engine::Slider>(true));
    Engine::Slider* gauge = Gauge.Get();
    Engine::EventTrigger* trigger = gauge ? gauge->Owner()->GetComponent<Engine::EventTrigger>() : nullptr;
    if (!trigger)
        return;
    // Set only once a trigger has been found, so a call that came too early can be repeated. After
    // that, further calls must not add listeners, or one press would run HandlePress twice.
    _eventsSet = true;
    SettingsEvent(
        Engine::UiEventKind::PointerDown, [this] { HandlePress(); }, *trigger);
    SettingsEvent(
        Engine::UiEventKind::PointerUp, [this] { HandleUp(); }, *trigger);
}

void MenuGame::SettingsEvent(Engine::UiEventKind x, std::function<void()> y, Engine::EventTrigger& objectEvent) {
    // The listener owns the callback, moved into it, and drops the pointer data, which the
    // handlers have no use for.
    objectEvent.AddListener(
        x, [y = std::move(y)](const Engine::UiPointerData&) { y(); }, this);
}

void MenuGame::AnimationHandle() {
    const Player* hero = player();
    Engine::Slider* gauge = Gauge.Get();
    // A missing hero does not hold the gauge back; only a hero with StopTime does.
    if (!gauge || (hero && hero->GetIsStopTime()))
        return;
    // A frame of 0.07 s adds 0.07 / 14 = 0.005, and the minimum keeps the last step from passing
    // 1.
    gauge->SetValue(std::min(1.0f, gauge->Value() + GetTime().DeltaTime() / GAUGE_SECONDS));
}

void MenuGame::AppearDisappearTraits() {
    Engine::SceneObject* effect = _rewindEffect.Get();
    if (!effect)
        return;
    for (Engine::SceneObject* trace : effect->Children()) {
        // A child with a controller of its own is animated by it and is left out of the fade.
        if (trace->GetComponent<Engine::AnimationController>())
            continue;
        // The traces stay faint even at full strength: _t at 1 gives an opacity of 0.3, and 0.5
        // gives 0.15.
        if (Engine::Image* image = trace->GetComponent<Engine::Image>())
            image->color = Engine::Color(1, 1, 1, 0.3f * _t);
    }
}

void MenuGame::AnimatorSetBool(const std::string& name, bool active) {
    Engine::AnimationController* anim = _animRewind.Get();
    if (anim && anim->IsActiveAndEnabled())
        anim->SetBool(name, active);
}

void MenuGame::HandleAnimation() {
    Engine::Image* icon = state.Get();
    if (!icon)
        return;
    Engine::SceneObject& object = *icon->Owner();
    // The icon starts at nothing and settles at 1.2 in width and height, not at 1.
    object.SetLocalScale(Engine::Vec3::Zero());
    ShowSprite(icon, StateTimeline, 0);
    Engine::TweenOptions bounce;
    bounce.easing = Engine::Easing::OutBounce;
    Engine::TweenSystem::Scale(object, {1.2f, 1.2f, 1}, 0.5f, bounce);
}

void MenuGame::PickupKey() {
    if (nbKey > 2)
        return;
    // The count before the increment is the index of the next free slot: the first key fills slot
    // 0, the third slot 2. With three keys held, the check above leaves everything unchanged.
    ShowSprite(static_cast<size_t>(nbKey) < key.size() ? key[static_cast<size_t>(nbKey)].Get() : nullptr, imgKey, 1);
    _takeKey = true;
    ++nbKey;
}

void MenuGame::LoseKey() {
    if (!_takeKey)
        return;
    // Lowered first, so that it points at the slot filled last: with two keys it becomes 1 and
    // slot 1 is emptied. The flag is then cleared, so a second call without a new pickup takes
    // nothing.
    --nbKey;
    ShowSprite(static_cast<size_t>(nbKey) < key.size() ? key[static_cast<size_t>(nbKey)].Get() : nullptr, imgKey, 0);
    _takeKey = false;
}

void MenuGame::ResetKey() {
    nbKey = 0;
    for (const auto& slot : key)
        ShowSprite(slot.Get(), imgKey, 0);
}

} // namespace Korvel
