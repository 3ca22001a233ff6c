#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Groups of pre-broken objects that blow apart, each group about its own centre, when the E key of a keyboard
/// is pressed. Its children are the groups; each group's children are the pieces.
class Explosion : public ZOBehaviour {
    ENGINE_COMPONENT(Explosion, ZOBehaviour)
public:
    float Force = 0;  ///< newtons at the centre of each group's blast, for one step
    float Radius = 0; ///< world units at which a blast has faded to nothing; 0 or less reaches every piece fully

    /// Makes every piece of every group dynamic and pushes it away from its group's position.
    void Explode();

protected:
    void OnFrame() override;
};

} // namespace Korvel
