#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Turns a copy of the hero into an ally that runs behind it. Added to each copy at the launch; the copy's
/// following, mirroring and falling rules come with the contact rules.
class Clone : public ZOBehaviour {
    ENGINE_COMPONENT(Clone, ZOBehaviour)
};

} // namespace Korvel
