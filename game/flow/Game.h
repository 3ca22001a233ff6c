#pragma once

#include "foundation/Event.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

class BonusManager;
class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuSkins;
class MenuChest;

/// The game's one state machine: shows the screen of each state, rebuilds the course on every return home, tells
/// the hub when games start and finish, advances the stored level on a win, and announces every change.
class Game : public ZOBehaviour {
    ENGINE_COMPONENT(Game, ZOBehaviour)
public:
    enum class States { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

    /// Raised on every real change of state, after the new state is stored and before the screens change.
    Event<States> onStateChanged;

    Engine::Handle<MenuHome> menuHome;
    Engine::Handle<MenuGame> menuGame;
    Engine::Handle<MenuLose> menuLose;
    Engine::Handle<MenuWin> menuWin;
    Engine::Handle<MenuSkins> menuSkins;
    Engine::Handle<MenuChest> menuChest;
    Engine::Handle<BonusManager> bonusManager; ///< the bonuses chosen for the coming run

    States state() const { return _state; }
    /// The transition: nothing when `v` is the current state; otherwise store, announce, then switch screens.
    void SetState(States v);
    /// The course in the scene now; written only by Reset.
    Map* map() const { return _map.Get(); }

    void Win() { SetState(States::Win); }
    void Lose() { SetState(States::Lose); }
    /// Destroys the current course at once and builds the stored level's course under the game's object.
    void Reset();

protected:
    void OnFirstRun() override;

private:
    void HideAllMenus();

    States _state = States::None;
    Engine::Handle<Map> _map;
};

const char* ToString(Game::States state);

} // namespace Korvel

ENGINE_ENUM_NAMES(Korvel::Game::States, "None", "Home", "Playing", "Lose", "Win");
