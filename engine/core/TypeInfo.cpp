/*
 * Keeps the one table of registered component types and answers questions about them. Register
 * adds an entry, which TypeBuilder::Build then fills with base, hooks, factory and fields; Find
 * and Resolve look entries up by name. Questions about inheritance, fields and methods follow the
 * chain of base pointers from one entry to the next. The free functions turn objects, kinds and
 * type names into text for dumps and messages.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <map>

namespace Engine {
namespace {

// byName owns the entries. byShortName only points at them, and is a multimap because several
// namespaces may use one short name. std::less<> allows lookups by string_view without building a
// string.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::multimap<std::string, const TypeInfo*, std::less<>> byShortName;
};

// Built on first use, so registration from a static initialiser works whatever order the
// translation units start in.
Registry& Types() {
    static Registry registry;
    return registry;
}

} // namespace

const char* ToString(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "string";
    case FieldKind::Vec2:
        return "vector2";
    case FieldKind::Vec3:
        return "vector3";
    case FieldKind::Vec4:
        return "vector4";
    case FieldKind::Quat:
        return "rotation";
    case FieldKind::Color:
        return "colour";
    case FieldKind::Enum:
        return "enumeration";
    case FieldKind::ObjectRef:
        return "object reference";
    case FieldKind::ComponentRef:
        return "component reference";
    case FieldKind::AssetRef:
        return "asset reference";
    case FieldKind::List:
        return "list";
    }
    return "?";
}

// The search resumes where the erased text stood, so adjacent occurrences go too:
// "Korvel::{anonymous}::Player" becomes "Korvel::Player".
std::string Detail::WithoutAnonymousNamespaces(std::string_view name) {
    std::string out(name);
    for (const std::string_view anonymous : {"{anonymous}::", "(anonymous namespace)::"})
        for (size_t at = out.find(anonymous); at != std::string::npos; at = out.find(anonymous, at))
            out.erase(at, anonymous.size());
    return out;
}

float Detail::Number(const Json& j) {
    if (!j.is_number())
        throw FieldError("expected a number");
    return j.get<float>();
}

std::string PathOf(const SceneObject* object) {
    if (!object)
        return {};
    std::string path = object->Name();
    for (const SceneObject* p = object->Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

// A null or dead target gives null. A component gives its owner's path, a colon and its qualified
// type name, as in "Level/Door:Engine::Camera".
Json DumpRef(const Object* target) {
    if (!target || !target->IsAlive())
        return nullptr;
    if (const auto* object = dynamic_cast<const SceneObject*>(target))
        return PathOf(object);
    if (const auto* component = dynamic_cast<const Component*>(target))
        return PathOf(component->Owner()) + ":" + component->Type().Name();
    return nullptr;
}

TypeInfo& TypeInfo::Register(std::string qualifiedName) {
    Registry& types = Types();
    auto it = types.byName.find(qualifiedName);
    ENGINE_ASSERT(it == types.byName.end(), "a component type is registered twice under one qualified name");
    if (it != types.byName.end())
        return *it->second;
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo());
    const size_t colons = qualifiedName.rfind("::");
    // For "Engine::Camera" the last "::" is at 6, so the short name starts at 8. ShortName() needs
    // both this and _name set before the insertion below.
    info->_shortAt = colons == std::string::npos ? 0 : colons + 2;
    info->_name = qualifiedName;
    TypeInfo& ref = *info;
    types.byShortName.emplace(std::string(ref.ShortName()), &ref);
    types.byName.emplace(std::move(qualifiedName), std::move(info));
    return ref;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    return _create ? _create() : nullptr;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    std::string error;
    return Resolve(name, error);
}

// An exact qualified name wins before short names are tried. `error` is written only on failure.
const TypeInfo* TypeInfo::Resolve(std::string_view name, std::string& error) {
    const Registry& types = Types();
    if (const auto it = types.byName.find(name); it != types.byName.end())
        return it->second.get();
    const auto [first, last] = types.byShortName.equal_range(name);
    if (first == last) {
        error = "unknown component type '" + std::string(name) + "'";
        return nullptr;
    }
    if (std::next(first) == last)
        return first->second;
    error = "ambiguous component type '" + std::string(name) + "': write one of";
    for (auto it = first; it != last; ++it)
        error += (it == first ? " " : ", ") + it->second->Name();
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other)
            return true;
    return false;
}

// Searches the most derived type first, so a field hides a base field of the same name, while
// ForEachField visits both. The pointer leads into a vector and is invalidated if it grows.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const FieldInfo& f : t->_fields)
            if (f.name == name)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const MethodInfo& m : t->_methods)
            if (m.name == name)
                return &m;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
    if (_base)
        _base->ForEachField(visit);
    for (const FieldInfo& f : _fields)
        visit(f);
}

} // namespace Engine
