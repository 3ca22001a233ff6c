#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

ENGINE_REGISTER(Behaviour) {}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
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

bool Behaviour::CallMethod(std::string_view name, const Json& argument) {
    const MethodInfo* method = Type().FindMethod(name);
    if (!method)
        return false;
    method->call(*this, argument);
    return true;
}

void Behaviour::SendCollisionBegin(const Collision& collision) {
    if (_created && CanReceiveHooks())
        OnCollisionBegin(collision);
}

void Behaviour::SendZoneEnter(Collider& other) {
    if (_created && CanReceiveHooks())
        OnZoneEnter(other);
}

void Behaviour::SendZoneExit(Collider& other) {
    if (_created && CanReceiveHooks())
        OnZoneExit(other);
}

} // namespace Engine
