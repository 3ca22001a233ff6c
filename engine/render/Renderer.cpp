/*
 * Keeps the material slots of drawable components and ties their presence in the scene renderer's
 * list to being enabled.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

ENGINE_REGISTER(Renderer) {
    t.Field("materials", &Renderer::materials);
}

void Renderer::SetMaterial(AssetRef<Material> material) {
    if (materials.empty())
        materials.push_back(std::move(material));
    else
        materials.front() = std::move(material);
}

const Material* Renderer::SlotMaterial(size_t index) const {
    if (materials.empty())
        return nullptr;
    // With two slots, index 5 takes slot 1; the empty check above keeps size() - 1 from wrapping
    // around.
    return materials[std::min(index, materials.size() - 1)].get();
}

void Renderer::OnEnable() {
    GetScene().System<SceneRenderer>().Register(*this);
}

void Renderer::OnDisable() {
    if (auto* r = GetScene().FindSystem<SceneRenderer>())
        r->Unregister(*this);
}

} // namespace Engine
