/*
 * Maintains the tree of scene objects, their transforms and their components. The local position,
 * rotation and scale are the stored truth; world values are a cache that setters mark stale down
 * the subtree and the next read rebuilds, parents first. An object sits in one list at a time, its
 * parent's children, the scene's roots or the detached trees, and Siblings finds which. Changes of
 * activity or parent and newly attached components are reported to the scene, which updates the
 * cached activity and runs the hooks.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

/// Scales of at most this size (in either direction) count as zero when undone.
constexpr float ZERO_SCALE = 1e-12f;

struct Axes {
    Vec3 x, y, z;
};

/// Where `q` turns the three axes: the columns of its matrix, the same linear map as `q * v` (unit or not).
Axes AxesOf(Quat q) {
    // A quarter turn about z has z = w = 0.7071, so zz and wz are 0.5: the x axis lands on (0, 1,
    // 0) and the y axis on (-1, 0, 0).
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
}

} // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() {
    // Deletes the whole subtree, children before this object's own components. The parent's or
    // scene's list is not touched, so the pointer has to be taken out of it beforehand.
    for (SceneObject* child : _children)
        delete child;
}

void SceneObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
    // The range holds even where the assertion lets execution go on: 40 becomes 31.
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
    // Roots and detached trees both lack a parent, so only a search tells them apart. The detached
    // list is returned without checking that the object is in it.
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
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C, and
    // moving it to 9 is clamped to 2 and gives B, C, A.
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
    // An empty path yields the object itself, and a missing name ends the walk with nullptr.
    // "arm/hand" looks up "arm", then "hand"; "arm/" stops at "arm".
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
    // This also covers a detached tree given nullptr: it stays detached, since Link is what brings
    // it to the top level.
    if (parent == _parent)
        return;
    ENGINE_ASSERT(!parent || (parent != this && !parent->IsDescendantOf(this)), "cannot parent an object below itself");
    ENGINE_ASSERT(!parent || &parent->GetScene() == _scene, "parents must be in the same scene");
    // Tested again after the assertion because a cycle would make the walks up and down the tree
    // endless.
    if (parent && (parent == this || parent->IsDescendantOf(this)))
        return;
    // Read while the old parent is still in place, because the world values depend on it.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    // Must come before _parent changes, as Siblings uses it to choose the list.
    auto& from = Siblings();
    from.erase(std::find(from.begin(), from.end(), this));
    _parent = parent;
    MarkTransformDirty();
    if (parent)
        parent->_children.push_back(this);
    else
        _scene->_roots.push_back(this);

    if (keepWorld) {
        SetPositionAndRotation(worldPos, worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        // Undoes the parent's scale per axis: world 6 under parent 2 gives local 3. Under a near
        // zero scale the world value itself is kept as the local one.
        auto div = [](float a, float b) { return std::fabs(b) > ZERO_SCALE ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last, so hooks started by the change see the final parent, transform and place in the
    // list.
    _scene->OnActiveChanged(*this);
}

void SceneObject::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
    MarkTransformDirty();
}

void SceneObject::SetRotation(Quat world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    _localRotation = _parent ? (_parent->Rotation().Inverse() * world).Normalized() : world.Normalized();
    MarkTransformDirty();
}

void SceneObject::SetPositionAndRotation(Vec3 world, Quat rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

void SceneObject::MarkSubtreeStale() {
    _worldStale = true;
    // Goes through MarkTransformDirty, which skips subtrees that are stale already. That is right
    // only while a stale object never has a fresh descendant; RefreshWorld keeps this by
    // refreshing the parent first.
    for (SceneObject* child : _children)
        child->MarkTransformDirty();
}

void SceneObject::RefreshWorld() const {
    // The object's own map: scale, then rotate, then move.
    const Axes turn = AxesOf(_localRotation);
    const Affine local{turn.x * _localScale.x, turn.y * _localScale.y, turn.z * _localScale.z, _localPosition};
    const bool flat =
        std::min({std::fabs(_localScale.x), std::fabs(_localScale.y), std::fabs(_localScale.z)}) <= ZERO_SCALE;
    if (_parent) {
        // World() brings the parent up to date, and through it the ancestors, so its other cached
        // fields can be read directly below.
        const Affine& up = _parent->World();
        // With a parent at (10, 0, 0) of scale 2, a local position of (1, 0, 0) becomes (12, 0,
        // 0).
        _world = {up.Linear(local.x), up.Linear(local.y), up.Linear(local.z), up.Apply(local.translation)};
        _worldRotation = (_parent->_worldRotation * _localRotation).Normalized();
        _lossyScale = Scale(_parent->_lossyScale, _localScale);
        _flattened = flat || _parent->_flattened;
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
        _flattened = flat;
    }
    _worldStale = false;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Affine& m = World();
    if (!_flattened) {
        // The rows of the inverse of the axes' matrix are the cross products of its columns over its determinant.
        const Vec3 r0 = Cross(m.y, m.z), r1 = Cross(m.z, m.x), r2 = Cross(m.x, m.y);
        const float det = Dot(m.x, r0);
        // Small scales can multiply below the normal float range without any axis counting as
        // flat: 1e-7 on two levels gives a determinant near 1e-42. Dividing by that would be
        // useless, so the stepwise way below takes over.
        if (std::fabs(det) >= std::numeric_limits<float>::min()) {
            const Vec3 d = world - m.translation;
            return Vec3{Dot(r0, d), Dot(r1, d), Dot(r2, d)} / det;
        }
    }
    // No inverse of the whole map: undo one level at a time, reading 0 on an axis of zero scale.
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    // Reverses RefreshWorld's order: take off the position, turn back, then divide by the scale.
    // At position 1 with scale 2, the point 7 reads 3.
    const Vec3 r = _localRotation.Inverse() * (inParent - _localPosition);
    auto div = [](float a, float b) { return std::fabs(b) > ZERO_SCALE ? a / b : 0.0f; };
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
    // Owner and list entry must be in place before OnAttached, which reads the owner's activity
    // and may run hooks that look for this component.
    component->_owner = this;
    Component& c = *component;
    _components.push_back(std::move(component));
    _scene->OnAttached(c);
}

} // namespace Engine
