#pragma once

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

class Scene;
class SceneObject;

/// Something attached to a scene object. The scene owns every component; code keeps handles or plain pointers
/// that it does not keep past a destruction. Concrete types declare ENGINE_COMPONENT and register with
/// ENGINE_REGISTER.
class Component : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const = 0;

    /// The object this component is attached to; never null while the component is alive.
    SceneObject* Owner() const { return _owner; }
    Scene& GetScene() const;
    /// True once a destruction has been asked for (at the end of the frame or later).
    bool IsPendingDestroy() const { return _pendingDestroy; }

    /// The first component of type T on the owner, or nullptr.
    template <class T> T* GetComponent() const;

    /// Adds run-time state that is not a registered field to a dump (a body's velocity, a slider's value).
    virtual void DumpState(Json& out) const { (void)out; }

    /// Called on a template copy after its registered fields were copied from `original`: copy any state that
    /// is not a registered field. References into the copied tree map through `remap`.
    virtual void CopyState(const Component& original, const RefRemap& remap) {
        (void)original;
        (void)remap;
    }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Behaviour;
    SceneObject* _owner = nullptr;
    bool _pendingDestroy = false;
};

} // namespace Engine
