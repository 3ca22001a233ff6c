#pragma once

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace Engine {

/// Draws a character made of rigid parts that follow its bones (scene objects moved by its animation), all with
/// one material (slot 0), which the game swaps for effects such as a burning skin; a stand-in for characters
/// that have no skinned mesh (SkinnedMeshRenderer bends one mesh over the bones instead). Part k sits on
/// `bones[k]`, is `meshes[k]` when given and else the built-in `shapes[k]` (a box when there is none), moved by
/// `offsets[k]` in the bone's space and scaled by `sizes[k]` (1 when there is none).
class BonePartsRenderer : public Renderer {
    ENGINE_COMPONENT(BonePartsRenderer, Renderer)
public:
    std::vector<Handle<SceneObject>> bones;
    std::vector<AssetRef<Mesh>> meshes;
    std::vector<MeshShape> shapes;
    std::vector<Vec3> offsets;
    std::vector<Vec3> sizes;

    /// Number of parts (one per bone).
    size_t PartCount() const { return bones.size(); }
    /// Adds a part on `bone`; returns its index.
    size_t AddPart(SceneObject* bone, MeshShape shape, Vec3 offset = {}, Vec3 size = Vec3::One());
    void CollectItems(std::vector<RenderItem>& out) const override;
};

} // namespace Engine
