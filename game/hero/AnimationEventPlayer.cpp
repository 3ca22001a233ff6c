/*
 * Registers the skin's props and effects by name and, on a clip event, clears the hero's
 * touchSomething flag, which lets Player::OnPhysicsStep drive the body again.
 */
#include "game/hero/AnimationEventPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(AnimationEventPlayer) {
    t.Field("roller", &AnimationEventPlayer::roller);
    t.Field("Canon", &AnimationEventPlayer::Canon);
    t.Field("helmet", &AnimationEventPlayer::helmet);
    t.Field("deltaplaneObject", &AnimationEventPlayer::deltaplaneObject);
    t.Field("psDeltaplane", &AnimationEventPlayer::psDeltaplane);
    t.Field("psRun", &AnimationEventPlayer::psRun);
    t.Method("RunAgain", &AnimationEventPlayer::RunAgain);
}

void AnimationEventPlayer::RunAgain() {
    // An event that arrives while no hero is registered does nothing.
    if (Player* player = PLAYER.Get())
        player->touchSomething = false;
}

} // namespace Korvel
