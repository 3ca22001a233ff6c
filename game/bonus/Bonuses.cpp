/*
 * Offers up to two bonuses before a level, drawn by weight from the buttons under bParent, in
 * return for a rewarded ad. Reset rebuilds _bonusInfos, so it has to run before Activate draws
 * from it. Activate fills bonusIndexes, shows the drawn buttons and wires their taps; a rewarded
 * tap ends in Grant, which stores the bonus in the game's BonusManager and fades in the play
 * button. _bValidate and _bonusInfos run in parallel, so one index addresses both, and -1 marks an
 * empty slot.
 */
#include "game/bonus/Bonuses.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/BonusActivation.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"

#include <algorithm>

namespace Korvel {

ENGINE_REGISTER(Bonuses) {
    t.Field("bNo", &Bonuses::bNo)
        .Field("bPlay", &Bonuses::bPlay)
        .Field("bParent", &Bonuses::bParent)
        .ReadOnly("offered", &Bonuses::Offered)
        .ReadOnly("bonusActive", &Bonuses::BonusActive)
        .ReadOnly("currentTimeBonusActive", &Bonuses::CurrentTimeBonusActive)
        .Method("ActivateNo", &Bonuses::ActivateNo)
        .Method("ActivatePlay", &Bonuses::ActivatePlay);
}

namespace {

void Show(Engine::Button* button, bool shown) {
    if (button)
        button->Owner()->SetActive(shown);
}

} // namespace

void Bonuses::OnCreate() {
    Super::OnCreate();
    FindButtons();
}

void Bonuses::FindButtons() {
    // The search must not run twice: it picks buttons by their active state, and once Reset has
    // hidden them a second pass would find none.
    if (_found)
        return;
    _found = true;
    Engine::SceneObject* parent = bParent.Get();
    if (!parent)
        return;
    // The buttons that are switched on in the scene make the row; the panel hides and shows them from then on.
    for (Engine::Button* button : parent->GetComponentsInChildren<Engine::Button>(true))
        if (button->Owner() != parent && button->Owner()->ActiveSelf())
            _bValidate.emplace_back(button);
}

// A granted bonus survives one Reset and is cleared by the next. Starting from a count of 0, the
// first call after a grant makes it 1 and returns early with the choice intact; the second makes
// it 2, drops _bonusActive and goes on to clear everything.
void Bonuses::Reset() {
    FindButtons();
    if (_bonusActive)
        ++_currentTimeBonusActive;
    if (_currentTimeBonusActive % 2 == 0)
        _bonusActive = false;
    else if (_bonusActive)
        return;

    if (game() && game()->bonusManager)
        game()->bonusManager->ResetBonuses();
    _bonusInfos.clear();
    for (const auto& handle : _bValidate) {
        Engine::Button* button = handle.Get();
        BonusActivation* info = button ? button->Owner()->GetComponent<BonusActivation>() : nullptr;
        // An entry is added even when it is null, to keep the positions equal to those in
        // _bValidate.
        _bonusInfos.emplace_back(info);
        if (info)
            info->Reset();
        Show(button, false);
    }
}

// Marks a bonus from an earlier run as chosen again; None means there was none and changes
// nothing.
void Bonuses::ActivateLastBonus(BonusManager::Bonus prevBonus) {
    if (prevBonus != BonusManager::Bonus::None && game() && game()->bonusManager)
        game()->bonusManager->SetBonus(prevBonus);
}

// Returns the first index whose running total reaches the draw. With weights 10, 20 and 10, a draw
// of 10 gives index 0, 11 to 30 give 1, and 31 to 40 give 2. A draw above the total, or an empty
// list, gives 0.
int Bonuses::PickByWeight(const std::vector<int>& weights, int draw) {
    int total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        if (total >= draw)
            return static_cast<int>(i);
    }
    return 0;
}

int Bonuses::SelectIndex() {
    std::vector<int> weights;
    int sum = 0;
    for (const auto& info : _bonusInfos) {
        // A button without a BonusActivation weighs nothing but keeps its place, so the picked
        // index still fits the row.
        weights.push_back(info ? info->chance : 0);
        sum += weights.back();
    }
    return PickByWeight(weights, Engine::Random::Global().Range(0, sum));
}

// An index without a BonusActivation, or a course with no exclusions, excludes nothing. The index
// must not be negative.
bool Bonuses::Excluded(int index) const {
    const Map* map = game() ? game()->map() : nullptr;
    const BonusActivation* info =
        index < static_cast<int>(_bonusInfos.size()) ? _bonusInfos[static_cast<size_t>(index)].Get() : nullptr;
    if (!map || !info || map->excludedBonus.empty())
        return false;
    return std::find(map->excludedBonus.begin(), map->excludedBonus.end(), info->bonus) != map->excludedBonus.end();
}

void Bonuses::EnableBonus(int activatedBonus, int bonusIndex) {
    const int count = static_cast<int>(_bValidate.size());
    if (count == 0)
        return;
    // A course that leaves fewer usable buttons than slots would keep this draw going for ever: once as many draws
    // as there are buttons, and then every button in turn, have failed, the slot stays empty.
    std::vector<bool> tried(static_cast<size_t>(count), false);
    int draws = 0;
    // Wraps any integer into the row, negative ones included: with 3 buttons, 4 becomes 1 and -1
    // becomes 2.
    int index = ((bonusIndex % count) + count) % count;
    while (true) {
        // The second slot may not repeat the button of the first. If the first stayed empty its
        // index is -1, which matches no button.
        const bool usable = !(activatedBonus == 1 && index == bonusIndexes[0]) && !Excluded(index);
        if (usable)
            break;
        tried[static_cast<size_t>(index)] = true;
        if (std::all_of(tried.begin(), tried.end(), [](bool t) { return t; })) {
            const int level = DATAMANAGER ? DATAMANAGER->GetLevel() : 0;
            Engine::Log::Error("Bonuses: level " + std::to_string(level) + " leaves no bonus to offer in slot " +
                               std::to_string(activatedBonus));
            bonusIndexes[static_cast<size_t>(activatedBonus)] = -1;
            return;
        }
        // With 3 buttons, the first two failures draw again by weight and later ones take the
        // lowest untried button. One is sure to be left, since the check above returns once all
        // have been tried.
        index = ++draws < count ? ((SelectIndex() % count) + count) % count
                                : static_cast<int>(std::find(tried.begin(), tried.end(), false) - tried.begin());
    }
    bonusIndexes[static_cast<size_t>(activatedBonus)] = index;
    Show(_bValidate[static_cast<size_t>(index)].Get(), true);
}

void Bonuses::SelectTwoBonuses() {
    const int first = SelectIndex();
    const int second = SelectIndex();
    // Slot 0 has to be settled first, because slot 1 compares its candidate with bonusIndexes[0].
    EnableBonus(0, first);
    EnableBonus(1, second);
}

void Bonuses::Activate() {
    FindButtons();
    SelectTwoBonuses();
    Show(bNo.Get(), false);
    Show(bPlay.Get(), false);

    for (int slot = 0; slot < 2; ++slot) {
        const int index = bonusIndexes[static_cast<size_t>(slot)];
        Engine::Button* button = index >= 0 && index < static_cast<int>(_bValidate.size())
                                     ? _bValidate[static_cast<size_t>(index)].Get()
                                     : nullptr;
        if (!button)
            continue;
        // The same buttons serve one offer after another, so old listeners go first; otherwise a
        // single tap would also run those of earlier offers.
        button->ClearClickListeners();
        button->AddClickListener(
            [this, slot] {
                Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr;
                if (!ads)
                    return;
                // The ad reports back later, when this panel may be gone, so the callback holds a
                // handle and tests it instead of capturing this. An ad closed without a reward
                // grants nothing.
                ads->ShowRewarded([self = Engine::Handle<Bonuses>(this), slot](bool rewarded) {
                    if (rewarded && self)
                        self->Grant(slot);
                });
            },
            this);
    }
    if (Engine::Button* no = bNo.Get()) {
        no->ClearClickListeners();
        no->AddClickListener(
            [this] {
                // Captures nothing and looks the game up when it runs, so it does not depend on
                // this panel still existing after the interstitial.
                auto play = [] {
                    if (Game* g = GAME.Get())
                        g->SetState(Game::States::Playing);
                };
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowInterstitial(play, -1, false);
                else
                    play();
            },
            this);
    }
    // The refusal button was hidden above and fades in after NO_DELAY, unless Grant cancels the
    // call first.
    Invoke("ActivateNo", NO_DELAY);
}

void Bonuses::Grant(int slot) {
    const int index = bonusIndexes[static_cast<size_t>(slot)];
    if (index < 0 || index >= static_cast<int>(_bonusInfos.size()))
        return;
    // Stops a pending ActivateNo, which would otherwise bring the refusal button back after the
    // bonus was bought.
    CancelInvoke();
    BonusActivation* info = _bonusInfos[static_cast<size_t>(index)].Get();
    if (info && game() && game()->bonusManager)
        game()->bonusManager->SetBonus(info->bonus);
    if (info)
        info->Activated();
    Show(bNo.Get(), false);
    ActivatePlay();
    // Tells Reset to let this bonus live through its next call.
    _bonusActive = true;
}

std::vector<std::string> Bonuses::Offered() const {
    std::vector<std::string> names;
    for (int index : bonusIndexes) {
        // An empty slot, or a button without a BonusActivation, is listed as None, so the result
        // has one name per slot.
        const BonusActivation* info = index >= 0 && index < static_cast<int>(_bonusInfos.size())
                                          ? _bonusInfos[static_cast<size_t>(index)].Get()
                                          : nullptr;
        names.emplace_back(Engine::EnumNames<BonusManager::Bonus>::NAMES[static_cast<size_t>(
            info ? info->bonus : BonusManager::Bonus::None)]);
    }
    return names;
}

void Bonuses::ActivateNo() {
    if (Engine::Button* no = bNo.Get())
        Activate(*no);
}

void Bonuses::ActivatePlay() {
    if (Engine::Button* play = bPlay.Get())
        Activate(*play);
}

// Fades a button in from full transparency, its text to white and its image to green.
void Bonuses::Activate(Engine::Button& button) {
    Engine::SceneObject& object = *button.Owner();
    if (Engine::Text* text = object.GetComponentInChildren<Engine::Text>(true)) {
        // A fade still running from an earlier call would go on writing the colour, so it is
        // stopped before the start colour is set.
        Engine::TweenSystem::Of(*text).StopAll(*text);
        text->color = Engine::Color{1, 1, 1, 0};
        Engine::UiTweens::Color(*text, Engine::Color{1, 1, 1, 1}, FADE_SECONDS);
    }
    if (Engine::Image* image = object.GetComponent<Engine::Image>()) {
        Engine::TweenSystem::Of(*image).StopAll(*image);
        image->color = Engine::Color{1, 1, 1, 0};
        Engine::UiTweens::Color(*image, Engine::Color{0, 1, 0, 1}, FADE_SECONDS);
    }
    object.SetActive(true);
}

} // namespace Korvel
