#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class RigidBody;
class SceneObject;
struct Collision;
} // namespace Engine

namespace Korvel {

/// A keyboard test push for trying out a course object: I launches it, O puts it back where it stood.
class Impulse : public ZOBehaviour {
    ENGINE_COMPONENT(Impulse, ZOBehaviour)
public:
    Engine::Vec3 dir;                                ///< push direction; normalised before use
    float force = 0;                                 ///< newton-seconds of the push, and of the spin about `dir`
    bool removeParent = false;                       ///< move the object under `futurParent` before the push
    Engine::Handle<Engine::SceneObject> futurParent; ///< the new parent; none puts the object at the top level

    /// The body pushed: the object's own, or the kinematic one added at creation.
    Engine::RigidBody* Body() const { return _rb.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;

private:
    void ResetPose();

    Engine::Vec3 _initPos;
    Engine::Quat _initQat;
    Engine::Vec3 _velocity;
    Engine::Handle<Engine::RigidBody> _rb;
    bool _pushPending = false;
};

} // namespace Korvel
