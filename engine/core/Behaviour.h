#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Collider;
struct Collision;

/// Names a running wait so that it can be stopped; 0 is no wait.
using WaitId = uint64_t;

/// A component with an enabled flag and the hooks the scene calls. Every hook runs on the main thread. Rules
/// (see Scene.h for the frame order):
/// - OnCreate runs once, when the object is first active in the hierarchy (scene load, template copy, or first
///   activation); for objects created together, lower execution orders first.
/// - OnEnable / OnDisable bracket the time the behaviour is enabled on an active object.
/// - OnFirstRun runs once, at the start of the first frame after OnCreate in which the behaviour is enabled and
///   active, before its first physics step, frame or end-of-frame call; never inside the call that created it.
/// - OnFrame, OnEndOfFrame and OnPhysicsStep run only while enabled and active, lower execution order first,
///   then creation order, and only for classes that override them (found from the type at registration, so a
///   class without per-frame code costs the frame nothing). Calling the base version is harmless. Override them
///   in a protected or public section: a subclass's registration names the hook through its own class.
/// - Once a destruction is pending the behaviour gets no hook but, when it is destroyed, OnDisable (if it was
///   enabled on an active object) and then OnDestroyed. Leave the systems a component joined in OnDisable only.
/// - On quit, every created behaviour gets OnQuit first, then the objects are destroyed (OnDestroyed).
class Behaviour : public Component {
    ENGINE_COMPONENT(Behaviour, Component)
public:
    bool Enabled() const { return _enabled; }
    /// Enabling or disabling runs OnEnable / OnDisable at once when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool IsActiveAndEnabled() const { return _activeAndEnabled; }
    /// True once OnCreate has run.
    bool IsCreated() const { return _created; }

    /// The scene's clocks.
    Time& GetTime() const;

    /// Calls `done` once after `seconds` of game time (frozen while the time scale is 0). The wait dies, without
    /// a call, when this behaviour is destroyed or its object is deactivated. Never calls back within the frame
    /// that started it.
    WaitId WaitSeconds(float seconds, std::function<void()> done);
    /// As WaitSeconds, in real time: it runs out whatever the time scale.
    WaitId WaitRealSeconds(float seconds, std::function<void()> done);
    /// Calls `done` once in the next frame's wait phase.
    WaitId WaitFrame(std::function<void()> done);
    /// Checks `keepWaiting` once per frame from the next frame on; calls `done` once it returns false.
    WaitId WaitWhile(std::function<bool()> keepWaiting, std::function<void()> done);
    /// Stops one wait of this behaviour; its callback never comes.
    void StopWait(WaitId id);
    void StopAllWaits();

    /// Calls the registered method `method` after `delay` seconds of game time. Timed calls keep running while
    /// the object is inactive; they die with the behaviour. An unknown name logs an error and schedules nothing.
    void Invoke(std::string_view method, float delay);
    /// Cancels every pending timed call of `method`.
    void CancelInvoke(std::string_view method);
    /// Cancels every pending timed call of this behaviour.
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    /// Calls the registered method `name` now with an optional argument. Never throws: a missing method, an
    /// argument that does not fit, or an exception from the method comes back as the result's status and error
    /// (nothing is logged; the caller knows the context).
    CallResult CallMethod(std::string_view name, const Json& argument = nullptr);

    // Delivery from engine systems (physics, UI): each checks that the behaviour may still receive hooks.
    void SendCollisionBegin(const Collision& collision);
    void SendZoneEnter(Collider& other);
    void SendZoneExit(Collider& other);

    int ExecutionOrder() const { return _order; }
    uint64_t CreationSerial() const { return _serial; }

protected:
    Behaviour() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstRun() {}
    virtual void OnFrame() {}
    virtual void OnEndOfFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnCollisionBegin(const Collision& collision) { (void)collision; }
    virtual void OnZoneEnter(Collider& other) { (void)other; }
    virtual void OnZoneExit(Collider& other) { (void)other; }
    virtual void OnDestroyed() {}
    virtual void OnQuit() {}
    /// True when the application is paused (sent to the background), false when it resumes.
    virtual void OnPause(bool paused) { (void)paused; }

private:
    friend class Scene;
    bool CanReceiveHooks() const { return !_pendingDestroy && IsAlive() && Owner()->ActiveInHierarchy(); }

    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _activeAndEnabled = false;
    bool _enableOutstanding = false; ///< OnEnable ran and OnDisable has not yet
    bool _queuedForFirstRun = false;
    int _order = 0;
    uint64_t _serial = 0;
    uint32_t _waitEpoch = 0; ///< bumped at deactivation; waits of an older epoch are dead
};

} // namespace Engine
