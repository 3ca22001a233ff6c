#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// A key placed on a course. Runs carry no collectable keys: it takes itself out of the course at its first run, and
/// entering a zone does nothing.
class Key : public ZOBehaviour {
    ENGINE_COMPONENT(Key, ZOBehaviour)
protected:
    void OnFirstRun() override;
    void OnZoneEnter(Engine::Collider& other) override;
};

} // namespace Korvel
