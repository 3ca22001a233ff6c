#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(Player) {
    t.Field("slideValue", &Player::slideValue);
}

void Player::OnCreate() {
    if (Owner()->Name() == "Player")
        PLAYER.Reset(this);
}

} // namespace Korvel
