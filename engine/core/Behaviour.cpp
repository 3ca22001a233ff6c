/*
 * Covers the points where a behaviour meets its scene and game code: switching it on or off,
 * calling registered methods by name and delivering physics events. Event hooks run through
 * GuardContent, which reports and swallows exceptions, while CallMethod hands failures back to its
 * caller.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

ENGINE_REGISTER(Behaviour) {}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    // Stored before the early return, so a change made before creation or on an inactive object is
    // kept although no hook runs now.
    _enabled = enabled;
    Scene& scene = GetScene();
    if (!scene.IsLive() || !_created || !CanReceiveHooks())
        return;
    if (enabled)
        scene.EnableBehaviour(*this);
    else
        scene.DisableBehaviour(*this);
}

Time& Behaviour::GetTime() const {
    return GetScene().GetTime();
}

CallResult Behaviour::CallMethod(std::string_view name, const Json& argument) {
    const MethodInfo* method = Type().FindMethod(name);
    if (!method)
        return {CallResult::Status::NoMethod, Type().Name() + " has no method '" + std::string(name) + "'"};
    try {
        CallResult result = method->call(*this, argument);
        // Errors the method returns get the same type and method prefix as those it throws.
        if (!result)
            result.error = Type().Name() + "." + std::string(name) + ": " + result.error;
        return result;
    } catch (const std::exception& e) {
        return {CallResult::Status::Failed, Type().Name() + "." + std::string(name) + " failed: " + e.what()};
    } catch (...) {
        return {CallResult::Status::Failed, Type().Name() + "." + std::string(name) + " failed"};
    }
}

void Behaviour::SendCollisionBegin(const Collision& collision) {
    // The enabled flag is not consulted here, so a disabled behaviour on an active object still
    // receives the event.
    if (_created && CanReceiveHooks())
        GuardContent("OnCollisionBegin", this, [&] { OnCollisionBegin(collision); });
}

void Behaviour::SendZoneEnter(Collider& other) {
    if (_created && CanReceiveHooks())
        GuardContent("OnZoneEnter", this, [&] { OnZoneEnter(other); });
}

void Behaviour::SendZoneExit(Collider& other) {
    if (_created && CanReceiveHooks())
        GuardContent("OnZoneExit", this, [&] { OnZoneExit(other); });
}

} // namespace Engine
