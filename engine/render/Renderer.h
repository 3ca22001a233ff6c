#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Mat4.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace Engine {

class Mesh;

/// One mesh part to draw: a submesh of a mesh with a material and a world matrix.
struct RenderItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr; ///< nullptr: the default white lit material
    Mat4 world;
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

    /// Appends what to draw this frame.
    virtual void CollectItems(std::vector<RenderItem>& out) const = 0;

protected:
    Renderer() = default;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
