#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// The camera rig that follows the hero.
class Cam : public ZOBehaviour {
    ENGINE_COMPONENT(Cam, ZOBehaviour)
protected:
    /// Registers itself as the camera rig; the base's registry scan is not run.
    void OnCreate() override { CamClear(this); }
};

} // namespace Korvel
