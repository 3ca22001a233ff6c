/*
 * Offsets the target at random around a remembered rest position while shakeDuration lasts, then
 * puts it back; Cam::ShakeImpact starts a shake by setting shakeDuration.
 */
#include "game/hero/CameraShake.h"

#include "engine/core/Scene.h"
#include "engine/platform/Random.h"

namespace Korvel {

ENGINE_REGISTER(CameraShake) {
    t.Field("camTransform", &CameraShake::camTransform)
        .Field("shakeDuration", &CameraShake::shakeDuration)
        .Field("shakeAmount", &CameraShake::shakeAmount)
        .Field("decreaseFactor", &CameraShake::decreaseFactor);
}

void CameraShake::OnCreate() {
    ZOBehaviour::OnCreate();
    if (!camTransform)
        camTransform.Reset(Owner());
}

void CameraShake::OnEnable() {
    // The rest position is taken here, not per frame, so OnFrame overwrites a later local move by
    // other code.
    if (Engine::SceneObject* shaken = camTransform.Get())
        originalPos = shaken->LocalPosition();
}

void CameraShake::OnFrame() {
    Engine::SceneObject* shaken = camTransform.Get();
    if (!shaken)
        return;
    if (shakeDuration > 0) {
        // Measured from originalPos, so successive offsets do not add up.
        shaken->SetLocalPosition(originalPos + Engine::Random::Global().InsideUnitSphere() * shakeAmount);
        shakeDuration -= GetTime().DeltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        shaken->SetLocalPosition(originalPos);
    }
}

} // namespace Korvel
