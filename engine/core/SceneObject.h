#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

/// A node of the scene: name, tag, layer, activity, a place in the hierarchy, a transform and components.
/// Created and destroyed only through its Scene, which owns it.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// One tag name; "Untagged" unless set.
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Physics layer, 0..31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    /// The object's own active flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Changes the own flag; components below run their enable or disable (and first-time creation) hooks now.
    void SetActive(bool active);
    /// Whether this object survives the loading of another scene (top-level objects only).
    bool Persistent() const { return _persistent; }
    void SetPersistent(bool persistent) { _persistent = persistent; }
    /// True once a destruction has been asked for.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    Scene& GetScene() const { return *_scene; }
    SceneObject* Parent() const { return _parent; }
    /// Children in order; later children are drawn on top in UI.
    const std::vector<SceneObject*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    SceneObject* Child(int index) const { return _children[static_cast<size_t>(index)]; }
    /// Position among the parent's children (or the scene's top-level objects).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// The direct child named `name`, or nullptr.
    SceneObject* FindChild(std::string_view name) const;
    /// The descendant at `path` (names joined by "/"), or nullptr.
    SceneObject* FindPath(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;
    /// Moves under `parent` (nullptr: top level), appended after its children. With `keepWorld` the world
    /// position, rotation and (as far as possible) scale stay; otherwise the local ones do.
    void SetParent(SceneObject* parent, bool keepWorld = true);

    // Transform. Local values are relative to the parent; world values to the scene. World values are kept from
    // the last read and recomputed on the first read after a local value of this object or an ancestor changed.
    // Positions are in world units, angles in degrees.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        MarkTransformDirty();
    }
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) {
        _localRotation = q.Normalized();
        MarkTransformDirty();
    }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) {
        _localScale = s;
        MarkTransformDirty();
    }
    /// Local rotation as Euler angles in degrees (see Quat::Euler for the order).
    Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) {
        _localRotation = Quat::Euler(degrees);
        MarkTransformDirty();
    }
    Vec3 Position() const { return World().translation; }
    /// Moves the object so that its world position is `world`; its rotation stays.
    void SetPosition(Vec3 world);
    Quat Rotation() const {
        World();
        return _worldRotation;
    }
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// World scale, exact without rotated non-uniform scales above.
    Vec3 LossyScale() const {
        World();
        return _lossyScale;
    }
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    /// The world position of a point given in this object's space (scale, rotation and position of the object
    /// and every ancestor applied).
    Vec3 TransformPoint(Vec3 local) const { return World().Apply(local); }
    /// This object's space coordinates of a world point; an axis of (near) zero scale here or above reads 0.
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
    void Translate(Vec3 world) { SetPosition(Position() + world); }
    /// Turns the object about its own axes by Euler angles in degrees.
    void Rotate(Vec3 eulerDegrees) {
        _localRotation = (_localRotation * Quat::Euler(eulerDegrees)).Normalized();
        MarkTransformDirty();
    }

    // Components.
    /// Attaches a new component of type T; on an active object its creation (and enable) hooks run at once.
    template <class T> T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }
    /// Attaches a new component of a registered type; nullptr when the type is abstract.
    Component* AddComponent(const TypeInfo& type);
    /// The components on this object, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// The first component of type T (or derived from it) on this object, or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    /// The first T on this object or below it: the object itself first, then its descendants depth first in child
    /// order. Inactive objects are skipped unless `includeInactive` (the object itself is always searched).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* t = GetComponent<T>())
            return t;
        for (SceneObject* child : _children)
            if (includeInactive || child->ActiveInHierarchy())
                if (T* t = child->GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }
    /// Every T on this object and below it, in the order of GetComponentInChildren.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// The first T on this object or its nearest ancestor that has one, or nullptr.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }

private:
    friend class Scene;

    /// An affine map: the images of the three axes and the translation.
    struct Affine {
        Vec3 x, y, z;
        Vec3 translation;
        Vec3 Linear(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
        Vec3 Apply(Vec3 v) const { return Linear(v) + translation; }
    };

    SceneObject(Scene& scene, std::string name);
    /// To be called whenever the parent or a local value changes. The world values of a stale object's descendants
    /// are stale too, so the walk down stops at an object that is stale already.
    void MarkTransformDirty() {
        if (!_worldStale)
            MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    const Affine& World() const {
        if (_worldStale)
            RefreshWorld();
        return _world;
    }
    void RefreshWorld() const;
    void Attach(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (SceneObject* child : _children)
            if (includeInactive || child->ActiveInHierarchy())
                child->CollectInChildren(out, includeInactive);
    }
    std::vector<SceneObject*>& Siblings();

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false; ///< kept by the scene
    bool _persistent = false;
    bool _pendingDestroy = false;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children; ///< owned; freed by the scene
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition;
    Quat _localRotation;
    Vec3 _localScale = Vec3::One();
    // World values from the last read, good while `_worldStale` is false.
    mutable Affine _world; ///< local space to world space
    mutable bool _worldStale = true;
    mutable bool _flattened = false; ///< an axis of (near) zero scale here or above: `_world` has no inverse
    mutable Quat _worldRotation;     ///< as Rotation() returns it
    mutable Vec3 _lossyScale;        ///< as LossyScale() returns it
};

template <class T> T* Component::GetComponent() const {
    return _owner ? _owner->GetComponent<T>() : nullptr;
}

} // namespace Engine
