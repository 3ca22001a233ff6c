#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// A marker that course objects on fire may carry; it does nothing by itself.
class Fire : public ZOBehaviour {
    ENGINE_COMPONENT(Fire, ZOBehaviour)
};

} // namespace Korvel
