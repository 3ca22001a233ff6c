#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(Player) {
    t.Field("deltaplane", &Player::deltaplane);
    t.Field("swim", &Player::swim);
    t.Field("shield", &Player::shield);
    t.Field("FxInvincible", &Player::FxInvincible);
    t.Field("FxChargeAuto", &Player::FxChargeAuto);
    t.Field("shieldPouf", &Player::shieldPouf);
    t.Field("helmetPouf", &Player::helmetPouf);
    t.Field("FireSkin", &Player::FireSkin);
    t.Field("slideValue", &Player::slideValue);
    t.Field("touchSomething", &Player::touchSomething);
}

void Player::OnCreate() {
    if (Owner()->Name() == "Player")
        PLAYER.Reset(this);
}

} // namespace Korvel
