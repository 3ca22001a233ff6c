#pragma once

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"

#include <vector>

namespace Engine {

/// Draws a character's skin: a skinned mesh whose vertices follow the character's bones (scene objects moved by
/// its clip players and animation controllers), skinned on the GPU and lit like the other meshes, with material
/// slot 0, which the game swaps at run time for effects such as a burning skin (SetMaterial).
///
/// Bones are bound when the renderer is enabled, and again before the next drawn frame whenever `mesh`, `bones`
/// or `rootBone` has changed: mesh bone k is `bones[k]` when that is set, else the object named as the bone
/// found under `rootBone`. A bone that cannot be found is logged once, with this object's path and the bone's
/// name, and the renderer then draws nothing until it is bound again.
class SkinnedMeshRenderer : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    AssetRef<SkinnedMesh> mesh;
    /// In the mesh's bone order; empty entries (and the bones past the end) are found by name.
    std::vector<Handle<SceneObject>> bones;
    /// Where bones are found by name: this object and everything below it, active or not, depth first; the
    /// renderer's own object when empty.
    Handle<SceneObject> rootBone;

    /// Binds the bones now. Needed only after a change the renderer cannot see, such as a bone object added
    /// or renamed under `rootBone` after the renderer was bound.
    void Bind();
    /// Checks, without binding or logging, that every bone of the mesh is an object under `rootBone` (or the
    /// renderer's object); false with `error` reading "MESHFILE: /bones/K/name: no bone 'NAME' under 'PATH'" for
    /// the first one missing. True with no mesh.
    bool CheckBones(std::string& error) const;
    /// True when every bone of the mesh has its object (and so the renderer draws).
    bool IsBound() const { return _bound; }
    /// The object bound to mesh bone `index`, or nullptr.
    SceneObject* BoneObject(size_t index) const;
    /// The pose of the frame being drawn, in this object's space; no bones before the first drawn frame and
    /// while unbound.
    const SkinPose& Pose() const { return _pose; }

    /// Computes the pose once per drawn frame: for each bone, its object's world transform × the bone's inverse
    /// bind matrix, taken into this object's space, and the bounds of the posed vertices.
    void PrepareDraw() override;
    void CollectItems(std::vector<RenderItem>& out) const override;

protected:
    void OnEnable() override;

private:
    bool BindingChanged() const;

    bool _bound = false;
    std::vector<Handle<SceneObject>> _boneObjects;
    // What the binding was made from, so that a change binds again.
    uint64_t _boundMeshId = 0;
    uint32_t _boundRevision = 0;
    std::vector<Handle<SceneObject>> _boundList;
    Handle<SceneObject> _boundRoot;
    bool _reportedLostBone = false;
    // The pose of the current frame; kept between frames so that posing allocates nothing once warmed up.
    bool _posed = false;
    Mat4 _world;
    std::vector<float> _palette;
    std::vector<SkinnedMesh::Sphere> _posedBounds;
    SkinPose _pose;
};

} // namespace Engine
