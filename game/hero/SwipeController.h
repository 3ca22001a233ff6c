#pragma once

#include "game/flow/Movable.h"

namespace Korvel {

/// The drag control of a run: a finger on the screen stops time as pressing the time gauge does, and lifting it
/// lets time flow again. Only while Playing.
class SwipeController : public Movable {
    ENGINE_COMPONENT(SwipeController, Movable)
public:
    using Movable::GesturePanDown;
    using Movable::GesturePanUp;
    void GesturePanDown() override;
    void GesturePanUp() override;
};

} // namespace Korvel
