#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(Player) {
    t.Field("slideValue", &Player::slideValue);
    t.Field("touchSomething", &Player::touchSomething);
}

void Player::OnCreate() {
    if (Owner()->Name() == "Player")
        PLAYER.Reset(this);
}

} // namespace Korvel
