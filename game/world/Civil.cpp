/*
 * Picks the bystander's idle variant once, at the first run, by writing a random 0 or 1 into its
 * animation controller.
 */
#include "game/world/Civil.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Random.h"

namespace Korvel {

ENGINE_REGISTER(Civil) {
    t.Field("anim", &Civil::anim);
}

void Civil::OnFirstRun() {
    // This overwrites any controller set through the registered field, even with null when none is
    // found.
    anim.Reset(Owner()->GetComponentInChildren<Engine::AnimationController>(true));
    Engine::AnimationController* controller = anim.Get();
    if (!controller) {
        Engine::Log::Error("Civil '" + Engine::PathOf(Owner()) + "' has no animation controller; it stays still");
        return;
    }
    controller->SetInteger(RAND, Engine::Random::Global().Range(0, 2));
}

} // namespace Korvel
