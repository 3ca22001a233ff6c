#pragma once

#include "foundation/ZOBehaviour.h"

namespace Engine {
class PanRecognizer;
}

namespace Korvel {

/// A receiver of the screen drag: the pan controller hands every change of the drag to all of them, in reference
/// pixels (as if the screen were 2688 pixels high). The hooks are empty here; receivers override the ones they need.
class Movable : public ZOBehaviour {
    ENGINE_COMPONENT(Movable, ZOBehaviour)
public:
    /// The drag's movement since the previous update.
    virtual void GesturePanDelta(float x, float y) { (void)x, (void)y; }
    virtual void GesturePanDelta(float x, float y, Engine::PanRecognizer& pan) { (void)x, (void)y, (void)pan; }
    virtual void GesturePanDeltaX(float x) { (void)x; }
    virtual void GesturePanDeltaX(float x, Engine::PanRecognizer& pan) { (void)x, (void)pan; }
    virtual void GesturePanDeltaY(float y) { (void)y; }
    virtual void GesturePanDeltaY(float y, Engine::PanRecognizer& pan) { (void)y, (void)pan; }
    /// A finger touched the screen (outside any control).
    virtual void GesturePanDown() {}
    virtual void GesturePanDown(Engine::PanRecognizer& pan) { (void)pan; }
    /// The finger was lifted.
    virtual void GesturePanUp() {}
    virtual void GesturePanUp(Engine::PanRecognizer& pan) { (void)pan; }
    /// The drag's movement since it began.
    virtual void GesturePanDistance(float distanceX, float distanceY) { (void)distanceX, (void)distanceY; }
};

} // namespace Korvel
