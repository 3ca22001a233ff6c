/*
 * Passes a finger's press and release on to the game screen, checking the game's state anew at
 * each gesture, so one made outside Playing does nothing.
 */
#include "game/hero/SwipeController.h"

#include "game/flow/Game.h"
#include "game/menus/MenuGame.h"

namespace Korvel {

ENGINE_REGISTER(SwipeController) {}

namespace {

MenuGame* PlayingScreen(const Game* g) {
    return g && g->state() == Game::States::Playing ? g->menuGame.Get() : nullptr;
}

} // namespace

void SwipeController::GesturePanDown() {
    if (MenuGame* screen = PlayingScreen(game()))
        screen->HandlePress();
}

void SwipeController::GesturePanUp() {
    if (MenuGame* screen = PlayingScreen(game()))
        screen->HandleUp();
}

} // namespace Korvel
