#include "engine/core/SceneObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() {
    for (SceneObject* child : _children)
        delete child;
}

void SceneObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
    _layer = std::clamp(layer, 0, 31);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    _scene->OnActiveChanged(*this);
}

std::vector<SceneObject*>& SceneObject::Siblings() {
    if (_parent)
        return _parent->_children;
    auto& roots = _scene->_roots;
    if (std::find(roots.begin(), roots.end(), this) != roots.end())
        return roots;
    return _scene->_detached;
}

int SceneObject::SiblingIndex() const {
    const auto& siblings = const_cast<SceneObject*>(this)->Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        return;
    siblings.erase(it);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : _children)
        if (child->_name == name)
            return child;
    return nullptr;
}

SceneObject* SceneObject::FindPath(std::string_view path) const {
    const SceneObject* current = this;
    while (current && !path.empty()) {
        const auto slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = _parent; o; o = o->_parent)
        if (o == ancestor)
            return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent)
        return;
    ENGINE_ASSERT(!parent || (parent != this && !parent->IsDescendantOf(this)), "cannot parent an object below itself");
    ENGINE_ASSERT(!parent || &parent->GetScene() == _scene, "parents must be in the same scene");
    if (parent && (parent == this || parent->IsDescendantOf(this)))
        return;
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    auto& from = Siblings();
    from.erase(std::find(from.begin(), from.end(), this));
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    else
        _scene->_roots.push_back(this);

    if (keepWorld) {
        SetPositionAndRotation(worldPos, worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    _scene->OnActiveChanged(*this);
}

Vec3 SceneObject::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void SceneObject::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quat SceneObject::Rotation() const {
    return _parent ? (_parent->Rotation() * _localRotation).Normalized() : _localRotation;
}

void SceneObject::SetRotation(Quat world) {
    _localRotation = _parent ? (_parent->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

void SceneObject::SetPositionAndRotation(Vec3 world, Quat rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

Vec3 SceneObject::LossyScale() const {
    return _parent ? Scale(_parent->LossyScale(), _localScale) : _localScale;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 p = _localPosition + _localRotation * Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(p) : p;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    const Vec3 r = _localRotation.Inverse() * (inParent - _localPosition);
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(r.x, _localScale.x), div(r.y, _localScale.y), div(r.z, _localScale.z)};
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    auto owned = type.Create();
    if (!owned)
        return nullptr;
    Component* c = owned.get();
    Attach(std::move(owned));
    return c;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->_owner = this;
    Component& c = *component;
    _components.push_back(std::move(component));
    _scene->OnAttached(c);
}

} // namespace Engine
