/*
 * Turns live components and objects into JSON by walking them read-only. An object's dump calls
 * the component dump for each attached component and calls itself for each child, so a recursive
 * dump returns one nested tree. Optional keys are left out, not written empty.
 */
#include "engine/core/Dump.h"

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace Engine {

Json DumpComponent(const Component& component) {
    Json out;
    out["type"] = component.Type().Name();
    // Only behaviours have an enabled flag; for other components the key is absent, not false.
    if (const auto* b = dynamic_cast<const Behaviour*>(&component))
        out["enabled"] = b->Enabled();
    Json fields = Json::object();
    component.Type().ForEachField([&](const FieldInfo& f) { fields[f.name] = f.save(component); });
    out["fields"] = std::move(fields);
    Json state = Json::object();
    component.DumpState(state);
    // A component that reports no run-time state gets no "state" key.
    if (!state.empty())
        out["state"] = std::move(state);
    return out;
}

Json DumpObject(const SceneObject& object, bool recursive) {
    Json out;
    out["name"] = object.Name();
    out["path"] = PathOf(&object);
    out["tag"] = object.Tag();
    out["layer"] = object.Layer();
    out["activeSelf"] = object.ActiveSelf();
    out["activeInHierarchy"] = object.ActiveInHierarchy();
    const Vec3 p = object.Position();
    out["position"] = Json::array({p.x, p.y, p.z});
    const Vec3 e = object.EulerAngles();
    out["rotation"] = Json::array({e.x, e.y, e.z});
    Json components = Json::array();
    for (const auto& c : object.Components())
        components.push_back(DumpComponent(*c));
    out["components"] = std::move(components);
    // Without recursion "children" is missing, which differs from the empty array of a childless
    // object.
    if (recursive) {
        Json children = Json::array();
        for (const SceneObject* child : object.Children())
            children.push_back(DumpObject(*child, true));
        out["children"] = std::move(children);
    }
    return out;
}

} // namespace Engine
