/*
 * Registers the base component type on first use and reaches the scene through the owner.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace Engine {

const TypeInfo& Component::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo& t = TypeInfo::Register("Engine::Component");
        return t;
    }();
    return info;
}

Scene& Component::GetScene() const {
    // Requires an attached component, since _owner starts out null.
    return _owner->GetScene();
}

} // namespace Engine
