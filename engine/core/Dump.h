#pragma once

#include "engine/core/Json.h"

namespace Engine {

class SceneObject;
class Component;

/// One component as JSON: its type, enabled flag (behaviours), every registered field and its run-time state.
Json DumpComponent(const Component& component);
/// An object as JSON: name, path, tag, layer, active flags, world position, components and, with `recursive`,
/// its children in order. Used by the state dump of headless runs and for debugging.
Json DumpObject(const SceneObject& object, bool recursive = true);

} // namespace Engine
