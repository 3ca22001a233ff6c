#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Marks a rolling part of a course; it carries no code and nothing looks it up.
class Roller : public ZOBehaviour {
    ENGINE_COMPONENT(Roller, ZOBehaviour)
};

} // namespace Korvel
