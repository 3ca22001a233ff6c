#include "engine/core/TypeInfo.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <map>

namespace Engine {
namespace {

std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    return types;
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

Json DumpRef(const Object* target) {
    if (!target || !target->IsAlive())
        return nullptr;
    if (const auto* object = dynamic_cast<const SceneObject*>(target))
        return PathOf(object);
    if (const auto* component = dynamic_cast<const Component*>(target))
        return PathOf(component->Owner()) + ":" + component->Type().Name();
    return nullptr;
}

TypeInfo& TypeInfo::Register(std::string name) {
    auto& types = Types();
    auto it = types.find(name);
    ENGINE_ASSERT(it == types.end(), "a component type name is registered twice");
    if (it != types.end())
        return *it->second;
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo());
    info->_name = name;
    TypeInfo& ref = *info;
    types.emplace(std::move(name), std::move(info));
    return ref;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    return _create ? _create() : nullptr;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    auto& types = Types();
    const auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other)
            return true;
    return false;
}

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
