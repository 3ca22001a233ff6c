#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Jitters the camera for a moment after an impact; on the camera's own object.
class CameraShake : public ZOBehaviour {
    ENGINE_COMPONENT(CameraShake, ZOBehaviour)
public:
    Engine::Handle<Engine::SceneObject> camTransform; ///< what is shaken; the own object when not set
    float shakeDuration = 0;                          ///< seconds of shake left; an impact sets 0.1
    float shakeAmount = 0.7f;                         ///< radius of the offset, world units
    float decreaseFactor = 1.0f;                      ///< how fast the duration runs down, per second

    /// Seconds of shake an impact starts (restarted, never added up).
    static constexpr float IMPACT = 0.1f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    Engine::Vec3 originalPos;
};

} // namespace Korvel
