#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Marks a shortcut through a course; it carries no code and nothing looks it up.
class Shortcut : public ZOBehaviour {
    ENGINE_COMPONENT(Shortcut, ZOBehaviour)
};

} // namespace Korvel
