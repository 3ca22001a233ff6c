#include "game/flow/Character.h"

namespace Korvel {

ENGINE_REGISTER(Character) {
    t.Field("sprite", &Character::sprite).Field("label", &Character::label).Field("cost", &Character::cost);
}

} // namespace Korvel
