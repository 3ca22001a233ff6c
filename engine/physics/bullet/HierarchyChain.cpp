/*
 * Records an object's line of parents and later walks it to detect re-parenting and to compose a
 * world pose. Capture must come first; after it, Matches compares the live parents with the
 * record. The pose and scale methods read through the recorded pointers, so they need a chain that
 * still matches.
 */
#include "engine/physics/bullet/HierarchyChain.h"

#include "engine/core/SceneObject.h"

namespace Engine {

void HierarchyChain::Capture(const SceneObject& owner) {
    _far.clear();
    _size = 0;
    for (const SceneObject* o = &owner; o; o = o->Parent()) {
        if (_size < INLINE)
            _near[static_cast<size_t>(_size)] = o;
        else
            _far.push_back(o);
        ++_size;
    }
}

bool HierarchyChain::Matches(const SceneObject& owner, Vec3& lossyScale) const {
    const SceneObject* o = &owner;
    Vec3 s = Vec3::One();
    for (int i = 0; i < _size; ++i) {
        if (o != At(i))
            return false;
        s = Scale(s, o->LocalScale());
        o = o->Parent();
    }
    lossyScale = s;
    // An object left over here means that a new parent was put above the captured top.
    return o == nullptr;
}

bool HierarchyChain::Matches(const SceneObject& owner) const {
    Vec3 ignored;
    return Matches(owner, ignored);
}

bool HierarchyChain::Contains(const SceneObject* object) const {
    for (int i = 0; i < _size; ++i)
        if (At(i) == object)
            return true;
    return false;
}

Pose HierarchyChain::WorldPose() const {
    Pose p;
    if (_size == 0)
        return p;
    const SceneObject* root = At(_size - 1);
    p.position = root->LocalPosition();
    p.rotation = root->LocalRotation();
    p.scale = root->LocalScale();
    for (int i = _size - 2; i >= 0; --i) {
        const SceneObject* o = At(i);
        // With an unrotated root at x 10 and scale 2, a child at local x 1 lands at 10 + 2 * 1 =
        // 12.
        p.position = p.position + p.rotation * Scale(p.scale, o->LocalPosition());
        p.rotation = p.rotation * o->LocalRotation();
        p.scale = Scale(p.scale, o->LocalScale());
    }
    // A lone object keeps its rotation bit for bit; only products are normalised.
    if (_size > 1)
        p.rotation = p.rotation.Normalized();
    return p;
}

Pose HierarchyChain::Placement() const {
    if (_size == 1) {
        Pose p;
        p.position = _near[0]->LocalPosition();
        p.rotation = _near[0]->LocalRotation();
        return p;
    }
    Pose p = WorldPose();
    p.scale = Vec3::One();
    return p;
}

Vec3 HierarchyChain::LossyScale() const {
    Vec3 s = Vec3::One();
    for (int i = 0; i < _size; ++i)
        s = Scale(s, At(i)->LocalScale());
    return s;
}

} // namespace Engine
