#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// A receiver of the screen drag: the pan controller hands every change of the drag to all of them. The hooks
/// are empty here; receivers override the ones they need.
class Movable : public ZOBehaviour {
    ENGINE_COMPONENT(Movable, ZOBehaviour)
public:
    virtual void GesturePanDelta(float x, float y) { (void)x, (void)y; }
    virtual void GesturePanDeltaX(float x) { (void)x; }
    virtual void GesturePanDeltaY(float y) { (void)y; }
    virtual void GesturePanDown() {}
    virtual void GesturePanUp() {}
    virtual void GesturePanDistance(float distanceX, float distanceY) { (void)distanceX, (void)distanceY; }
};

} // namespace Korvel
