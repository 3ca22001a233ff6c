#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Mat4.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace Engine {

class Mesh;

/// The pose of a skinned mesh for one frame, owned by its renderer and good until the renderer's next
/// PrepareDraw.
struct SkinPose {
    /// Per bone, 12 floats: the three rows of the affine map from the mesh's bind pose to the space of the
    /// item's `world` matrix.
    const float* palette = nullptr;
    size_t boneCount = 0;
    /// A sphere around the posed vertices in the space of `world` (world units there).
    Vec3 boundsCentre;
    float boundsRadius = 0;
};

/// One mesh part to draw: a submesh of a mesh with a material and a world matrix.
struct RenderItem {
    const Mesh* mesh = nullptr; ///< a SkinnedMesh when `skin` is set
    int submesh = 0;
    const Material* material = nullptr; ///< nullptr: the default white lit material
    Mat4 world;
    const SkinPose* skin = nullptr; ///< set to draw `mesh` skinned in this pose
};

/// Base of the components that draw meshes: it holds the material slots and enters the scene's renderer while
/// it is enabled on an active object.
class Renderer : public Behaviour {
    ENGINE_COMPONENT(Renderer, Behaviour)
public:
    /// The material slots; a mesh's submesh k takes slot k (the last slot when there are fewer).
    std::vector<AssetRef<Material>> materials;

    /// Slot 0, or nullptr when there are no slots.
    Material* GetMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
    /// Puts `material` in slot 0 (adding the slot when there is none).
    void SetMaterial(AssetRef<Material> material);
    /// The material of slot `index` (clamped to the last slot), or nullptr without slots.
    const Material* SlotMaterial(size_t index) const;

    /// Called once in each drawn frame, before any camera collects items, when the renderer is enabled on an
    /// active object: the place for work that does not depend on the camera. Does nothing unless overridden.
    virtual void PrepareDraw() {}
    /// Appends what to draw this frame; called once per camera.
    virtual void CollectItems(std::vector<RenderItem>& out) const = 0;

protected:
    Renderer() = default;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
