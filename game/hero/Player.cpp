#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(Player) {}

void Player::OnCreate() {
    if (Owner()->Name() == "Player")
        PLAYER.Reset(this);
}

} // namespace Korvel
