/*
 * Turns one mesh, built-in or asset, into render items: one per submesh, paired with the material
 * of the same slot number and sharing one world matrix. Without a mesh it adds nothing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"

namespace Engine {

ENGINE_REGISTER(MeshRenderer) {
    t.Field("shape", &MeshRenderer::shape).Field("mesh", &MeshRenderer::mesh);
}

const Mesh* MeshRenderer::DrawnMesh() const {
    return shape == MeshShape::Custom ? mesh.get() : Mesh::Primitive(shape).get();
}

void MeshRenderer::CollectItems(std::vector<RenderItem>& out) const {
    const Mesh* drawn = DrawnMesh();
    if (!drawn)
        return;
    const Mat4 world = WorldMatrix(*Owner());
    for (size_t s = 0; s < drawn->submeshes.size(); ++s)
        out.push_back({drawn, static_cast<int>(s), SlotMaterial(s), world});
}

} // namespace Engine
