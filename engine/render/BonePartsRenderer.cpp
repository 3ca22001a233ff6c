/*
 * Turns parallel lists, indexed by part, into render items. AddPart keeps the five lists equally
 * long, but CollectItems trusts only the length of bones and falls back to defaults where another
 * list is shorter.
 */
#include "engine/render/BonePartsRenderer.h"

#include "engine/core/SceneObject.h"

namespace Engine {

ENGINE_REGISTER(BonePartsRenderer) {
    t.Field("bones", &BonePartsRenderer::bones)
        .Field("meshes", &BonePartsRenderer::meshes)
        .Field("shapes", &BonePartsRenderer::shapes)
        .Field("offsets", &BonePartsRenderer::offsets)
        .Field("sizes", &BonePartsRenderer::sizes);
}

size_t BonePartsRenderer::AddPart(SceneObject* bone, MeshShape shape, Vec3 offset, Vec3 size) {
    const size_t k = bones.size();
    bones.emplace_back(bone);
    // Each resize also fills gaps: with three bones but one size, k is 3 and sizes 1 and 2 become
    // one.
    meshes.resize(k + 1);
    shapes.resize(k + 1, MeshShape::Box);
    shapes[k] = shape;
    offsets.resize(k + 1);
    offsets[k] = offset;
    sizes.resize(k + 1, Vec3::One());
    sizes[k] = size;
    return k;
}

void BonePartsRenderer::CollectItems(std::vector<RenderItem>& out) const {
    const Material* material = SlotMaterial(0);
    for (size_t k = 0; k < bones.size(); ++k) {
        const SceneObject* bone = bones[k].Get();
        if (!bone || !bone->ActiveInHierarchy())
            continue;
        const Mesh* mesh = k < meshes.size() && meshes[k] ? meshes[k].get() : nullptr;
        // Custom names no built-in mesh, so without a mesh of its own such a part becomes a box.
        if (!mesh)
            mesh =
                Mesh::Primitive(k < shapes.size() && shapes[k] != MeshShape::Custom ? shapes[k] : MeshShape::Box).get();
        const Vec3 offset = k < offsets.size() ? offsets[k] : Vec3{};
        const Vec3 size = k < sizes.size() ? sizes[k] : Vec3::One();
        // Size applies before offset, so it does not stretch the offset: size 3 and offset 2 take
        // a mesh coordinate of 1 to 5 in the bone's space.
        const Mat4 world = WorldMatrix(*bone) * Mat4::TRS(offset, Quat::Identity(), size);
        for (size_t s = 0; s < mesh->submeshes.size(); ++s)
            out.push_back({mesh, static_cast<int>(s), material, world});
    }
}

} // namespace Engine
