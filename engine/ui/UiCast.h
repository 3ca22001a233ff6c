#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <memory>

namespace Engine {

/// `component` as a T when its registered type is T or derives from it, else nullptr. The UI walks every object of
/// a screen several times a frame; the registry's pointer walk costs far less there than dynamic_cast, which
/// compares type names. T must be a component class registered with ENGINE_COMPONENT.
template <class T> T* ComponentAs(Component* component) {
    return component && component->Type().IsA(T::StaticType()) ? static_cast<T*>(component) : nullptr;
}
template <class T> const T* ComponentAs(const Component* component) {
    return component && component->Type().IsA(T::StaticType()) ? static_cast<const T*>(component) : nullptr;
}

/// The first T on `object`, as SceneObject::GetComponent finds it, or nullptr.
template <class T> T* FirstComponent(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (T* t = ComponentAs<T>(c.get()))
            return t;
    return nullptr;
}

} // namespace Engine
