/*
 * Makes the four animation components known to the type system and sets up the clip and graph
 * loaders, in one call that registers the core types first.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ControllerGraph.h"
#include "engine/anim/FollowConstraint.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/CoreTypes.h"

namespace Engine {

void RegisterAnimationTypes() {
    RegisterCoreTypes();
    RegisterTypes<AnimationController, ClipPlayer, LookAtConstraint, FollowConstraint>();
    RegisterClipLoader();
    RegisterGraphLoader();
}

} // namespace Engine
