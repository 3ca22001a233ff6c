/*
 * Registers a character template's data and checks that its meshes and controllers can work within
 * that template.
 */
#include "game/flow/Character.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Korvel {

ENGINE_REGISTER(Character) {
    t.Field("sprite", &Character::sprite).Field("label", &Character::label).Field("cost", &Character::cost);
}

// Meshes are checked before controllers and the first failure returns at once, so `error` comes
// from that one check. A template with neither passes.
bool Character::CheckSkin(std::string& error) const {
    for (const Engine::SkinnedMeshRenderer* renderer :
         Owner()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        if (!renderer->CheckBones(error))
            return false;
    for (const Engine::AnimationController* controller :
         Owner()->GetComponentsInChildren<Engine::AnimationController>(true))
        if (!controller->CheckClipTargets(error))
            return false;
    return true;
}

} // namespace Korvel
