#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class Camera;
}

namespace Korvel {

/// The camera rig that follows the hero; it widens the view while time is stopped.
class Cam : public ZOBehaviour {
    ENGINE_COMPONENT(Cam, ZOBehaviour)
public:
    Engine::Handle<Engine::Camera> zoCamera; ///< the game camera

    /// Moves the time-stop view on by one frame: from 60° to 70° of vertical field of view in 1/3 s.
    void IncreaseEffectCam();
    /// Moves it back by one frame, at the same rate.
    void DecreaseEffectCam();
    /// Strength of the time-stop view, 0..1.
    float Strength() const { return _v; }
    /// The short shake of a blow (CameraShake::IMPACT seconds) on the registered rig's camera, when it has one.
    static void ShakeImpact();

    static constexpr float FOV_NORMAL = 60.0f;
    static constexpr float FOV_STOPPED = 70.0f;

protected:
    /// Registers itself as the camera rig; the base's registry scan is not run.
    void OnCreate() override { CamClear(this); }

private:
    void Apply();

    float _v = 0;
};

} // namespace Korvel
