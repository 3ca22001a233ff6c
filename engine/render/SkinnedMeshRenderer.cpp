/*
 * Ties a skinned mesh's bones to scene objects and turns their current transforms into a bone
 * palette and a bounding sphere. PrepareDraw binds again if the inputs have changed, then fills
 * _pose; CollectItems adds one item that points to it, or nothing if the pose is not ready.
 * PrepareDraw therefore has to run before CollectItems, and an item is good only until the next
 * PrepareDraw, which rewrites the palette.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

ENGINE_REGISTER(SkinnedMeshRenderer) {
    t.Field("mesh", &SkinnedMeshRenderer::mesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

namespace {

// Searches depth first, starting with root itself, so the first of several objects with the same
// name wins.
SceneObject* FindNamed(SceneObject& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (SceneObject* child : root.Children())
        if (SceneObject* found = FindNamed(*child, name))
            return found;
    return nullptr;
}

} // namespace

void SkinnedMeshRenderer::OnEnable() {
    Renderer::OnEnable();
    _posed = false;
    Bind();
}

// Records its inputs before anything can fail, so BindingChanged stays false after a failed
// attempt and the error is not logged on each draw. A bone object added later is found only once
// an input changes or OnEnable runs.
void SkinnedMeshRenderer::Bind() {
    _bound = false;
    _posed = false;
    _reportedLostBone = false;
    _boneObjects.clear();
    _boundMeshId = mesh ? mesh->Id() : 0;
    _boundRevision = mesh ? mesh->revision : 0;
    _boundList = bones;
    _boundRoot = rootBone;
    if (!mesh)
        return;
    SceneObject& root = rootBone ? *rootBone : *Owner();
    std::string missing;
    for (size_t k = 0; k < mesh->bones.size(); ++k) {
        // An object set in the list wins; an empty or absent entry falls back to the search by
        // name.
        SceneObject* bone = k < bones.size() ? bones[k].Get() : nullptr;
        if (!bone)
            bone = FindNamed(root, mesh->bones[k].name);
        if (!bone)
            missing += (missing.empty() ? "'" : ", '") + mesh->bones[k].name + "'";
        // Null entries are stored too, so that the indices stay in step with mesh->bones.
        _boneObjects.emplace_back(bone);
    }
    if (!missing.empty()) {
        Log::Error("SkinnedMeshRenderer on '" + PathOf(Owner()) + "': no bone " + missing + " of mesh '" +
                   mesh->Path() + "' under '" + PathOf(&root) + "'; the skin is not drawn");
        return;
    }
    _bound = true;
}

// Applies the same rule as Bind but changes and logs nothing, and reports only the first missing
// bone.
bool SkinnedMeshRenderer::CheckBones(std::string& error) const {
    if (!mesh)
        return true;
    SceneObject& root = rootBone ? *rootBone : *Owner();
    for (size_t k = 0; k < mesh->bones.size(); ++k) {
        if ((k < bones.size() && bones[k]) || FindNamed(root, mesh->bones[k].name))
            continue;
        error = mesh->Path() + ".json: /bones/" + std::to_string(k) + "/name: no bone '" + mesh->bones[k].name +
                "' under '" + PathOf(&root) + "'";
        return false;
    }
    return true;
}

bool SkinnedMeshRenderer::BindingChanged() const {
    const uint64_t id = mesh ? mesh->Id() : 0;
    return id != _boundMeshId || (mesh && mesh->revision != _boundRevision) || !(rootBone == _boundRoot) ||
           bones != _boundList;
}

SceneObject* SkinnedMeshRenderer::BoneObject(size_t index) const {
    return index < _boneObjects.size() ? _boneObjects[index].Get() : nullptr;
}

void SkinnedMeshRenderer::PrepareDraw() {
    _posed = false;
    if (BindingChanged())
        Bind();
    if (!_bound)
        return;
    const SkinnedMesh& m = *mesh;
    const size_t count = m.bones.size();
    _world = WorldMatrix(*Owner());
    // Relative to this object, so that the palette stays small numbers wherever the character runs and the
    // instance's model matrix places it like any other mesh.
    const Mat4 toLocal = _world.Inverse();
    _palette.resize(count * 12);
    _posedBounds.clear();
    // False if bones were added or removed since the mesh last ran RecalculateBounds.
    const bool bounded = m.BoneBounds().size() == count;
    for (size_t k = 0; k < count; ++k) {
        const SceneObject* bone = _boneObjects[k].Get();
        // Returning here leaves _posed false, so a half-written palette is not drawn. The flag
        // limits the error to one per binding.
        if (!bone) {
            if (!_reportedLostBone) {
                _reportedLostBone = true;
                Log::Error("SkinnedMeshRenderer on '" + PathOf(Owner()) + "': the object of bone '" + m.bones[k].name +
                           "' was destroyed; the skin is not drawn");
            }
            return;
        }
        // Read from right to left: mesh space to the bone's bind space, to the world by the bone's
        // current pose, then into this object's space.
        const Mat4 skin = toLocal * WorldMatrix(*bone) * m.bones[k].inverseBind;
        float* rows = &_palette[k * 12];
        // Stored by rows, twelve floats per bone, because the shader takes the dot product of each
        // row and the position. Bone 2 starts at float 24.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                rows[r * 4 + c] = skin.At(r, c);
        if (bounded && m.BoneBounds()[k].radius >= 0) {
            const SkinnedMesh::Sphere& s = m.BoneBounds()[k];
            _posedBounds.push_back({skin.TransformPoint(s.centre), s.radius * skin.MaxScale()});
        }
    }

    // Every skinned vertex is a weighted mean of its bones' images of it, each inside that bone's posed sphere,
    // so a sphere around all the bones' spheres holds the whole posed mesh.
    _pose.palette = _palette.data();
    _pose.boneCount = count;
    _pose.boundsCentre = {};
    _pose.boundsRadius = 0;
    if (!bounded) {
        // Without usable bone spheres the extent is unknown, so the bounds take in everything.
        _pose.boundsRadius = std::numeric_limits<float>::infinity();
    } else if (!_posedBounds.empty()) {
        Vec3 lo = _posedBounds[0].centre, hi = lo;
        for (const SkinnedMesh::Sphere& s : _posedBounds) {
            const Vec3 r{s.radius, s.radius, s.radius};
            const Vec3 a = s.centre - r, b = s.centre + r;
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        _pose.boundsCentre = (lo + hi) * 0.5f;
        // Spheres of radius 1 at x 0 and x 4 give a box from -1 to 5 along x, so the centre is 2
        // and the radius 2 + 1 = 3.
        for (const SkinnedMesh::Sphere& s : _posedBounds)
            _pose.boundsRadius = std::max(_pose.boundsRadius, (s.centre - _pose.boundsCentre).Length() + s.radius);
    }
    _posed = true;
}

// Passes on the _world that PrepareDraw used for the palette; a newer matrix would not match it.
// The mesh is tested again because it may have been cleared since.
void SkinnedMeshRenderer::CollectItems(std::vector<RenderItem>& out) const {
    if (!_posed || !mesh || mesh->submeshes.empty())
        return;
    out.push_back({mesh.get(), 0, SlotMaterial(0), _world, &_pose});
}

} // namespace Engine
