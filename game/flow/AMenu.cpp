/*
 * Shows or hides a screen by switching its object's active state.
 */
#include "game/flow/AMenu.h"

namespace Korvel {

ENGINE_REGISTER(AMenu) {}

void AMenu::Display() {
    Owner()->SetActive(true);
}
void AMenu::Hide() {
    Owner()->SetActive(false);
}

} // namespace Korvel
