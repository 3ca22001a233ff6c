/*
 * Runs the game as a state machine whose transitions all go through SetState. Each real change is
 * stored, announced to listeners, and then carried out by hiding every menu and displaying the one
 * that belongs to the state. Entering Home also rebuilds the course from the catalogue, while
 * Playing, Lose and Win report to the hub.
 */
#include "game/flow/Game.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/BonusManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuWin.h"

namespace Korvel {

ENGINE_REGISTER(Game) {
    t.Field("menuHome", &Game::menuHome)
        .Field("menuGame", &Game::menuGame)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Field("menuSkins", &Game::menuSkins)
        .Field("menuChest", &Game::menuChest)
        .Field("bonusManager", &Game::bonusManager)
        .Property("state", &Game::state, &Game::SetState)
        .Method("Win", &Game::Win)
        .Method("Lose", &Game::Lose);
}

// The cast to an unsigned type turns a negative value into a huge one, so a single comparison
// covers both ends of the table.
const char* ToString(Game::States state) {
    const auto& names = Engine::EnumNames<Game::States>::NAMES;
    const auto i = static_cast<size_t>(state);
    return i < names.size() ? names[i] : "?";
}

void Game::OnFirstRun() {
    // The state is set on the game in the registry, which need not be this object.
    if (Game* registered = game())
        registered->SetState(States::Home);
}

void Game::SetState(States v) {
    if (v == _state)
        return;
    // Stored before the announcement, so a listener that reads state() sees the new value, and one
    // that sets the same state again returns at the check above.
    _state = v;
    if (!onStateChanged.Empty())
        onStateChanged.Invoke(v);

    Tessel::ZOManager* hub = zoManager();
    switch (v) {
    case States::Home:
        HideAllMenus();
        if (menuHome)
            menuHome->Display();
        // The course is rebuilt between Display and Init, so the home menu initialises with the
        // new course already in place.
        Reset();
        if (menuHome)
            menuHome->Init();
        break;
    case States::Playing:
        if (hub && dataManager())
            hub->OnGameStarted(dataManager()->GetLevel());
        HideAllMenus();
        if (menuGame)
            menuGame->Display();
        break;
    case States::Lose:
        if (hub)
            hub->OnGameFinished(false, 0);
        HideAllMenus();
        if (menuLose)
            menuLose->Display();
        break;
    case States::Win:
        // The hub is told before NextLevel runs, while the stored level is still the one just won.
        // NextLevel also ends the hold on writes, if there is one.
        if (hub)
            hub->OnGameFinished(true, 0);
        // The level is advanced before the win screen opens, so that it already shows the next level.
        if (dataManager())
            dataManager()->NextLevel();
        HideAllMenus();
        if (menuWin)
            menuWin->Display();
        break;
    case States::None:
        break;
    }
}

void Game::HideAllMenus() {
    for (AMenu* menu : std::initializer_list<AMenu*>{menuHome.Get(), menuGame.Get(), menuLose.Get(), menuWin.Get(),
                                                     menuSkins.Get(), menuChest.Get()})
        if (menu)
            menu->Hide();
}

void Game::Reset() {
    // At once, not at the end of the frame: the old hero must unsubscribe before the new course's hero registers.
    if (Map* old = _map.Get())
        GetScene().DestroyImmediate(old->Owner());
    // Cleared before the new course is built, so the early return below leaves map() null.
    _map.Reset();
    ResourcesManager* catalogue = resourcesManager();
    Engine::TemplateAsset* level = catalogue ? catalogue->GetMap() : nullptr;
    if (!level || !level->Root()) {
        Engine::Log::Error("Game: there is no level course to build");
        return;
    }
    Engine::SceneObject* course = GetScene().Instantiate(*level->Root(), Owner());
    _map.Reset(course->GetComponent<Map>());
    if (!_map)
        Engine::Log::Error("Game: the level course '" + level->Path() + "' has no Map at its root");
}

} // namespace Korvel
