#include "game/world/Key.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace Korvel {

ENGINE_REGISTER(Key) {}

void Key::OnFirstRun() {
    Owner()->SetActive(false);
}

// Keys are won in the chest room, never on the course: touching one is meant to give nothing.
void Key::OnZoneEnter(Engine::Collider&) {}

} // namespace Korvel
