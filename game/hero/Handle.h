#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Marks the handle of a course's moving part; it carries no code and nothing looks it up.
class Handle : public ZOBehaviour {
    ENGINE_COMPONENT(Handle, ZOBehaviour)
};

} // namespace Korvel
