/*
 * Eases the time-stop view and starts the shake of a blow. Player::OnEndOfFrame calls one of the
 * two effect methods per frame; each moves _v within 0..1, and Apply turns it into a field of
 * view.
 */
#include "game/hero/Cam.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/hero/CameraShake.h"

#include <algorithm>

namespace Korvel {

ENGINE_REGISTER(Cam) {
    t.Field("zoCamera", &Cam::zoCamera).ReadOnly("strength", &Cam::Strength);
}

void Cam::IncreaseEffectCam() {
    _v = std::min(1.0f, _v + 3 * GetTime().DeltaTime());
    Apply();
}

void Cam::DecreaseEffectCam() {
    _v = std::max(0.0f, _v - 3 * GetTime().DeltaTime());
    Apply();
}

void Cam::ShakeImpact() {
    const Cam* rig = CAM.Get();
    const Engine::Camera* camera = rig ? rig->zoCamera.Get() : nullptr;
    if (!camera)
        return;
    if (CameraShake* shake = camera->Owner()->GetComponent<CameraShake>())
        shake->shakeDuration = CameraShake::IMPACT;
}

void Cam::Apply() {
    // At _v 0.5 the angle is 60 + 10 * 0.5 = 65 degrees.
    if (Engine::Camera* camera = zoCamera.Get())
        camera->fieldOfView = FOV_NORMAL + (FOV_STOPPED - FOV_NORMAL) * _v;
}

} // namespace Korvel
