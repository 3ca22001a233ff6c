#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

/// Draws one mesh (a built-in shape or a mesh asset) at its object's transform, each submesh with its material
/// slot: the ground, obstacles and props of a course.
class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer, Renderer)
public:
    /// A built-in shape, or Custom to draw `mesh`.
    MeshShape shape = MeshShape::Box;
    AssetRef<Mesh> mesh; ///< drawn when `shape` is Custom

    /// The mesh drawn: the built-in shape's or `mesh`; nullptr when Custom has no mesh.
    const Mesh* DrawnMesh() const;
    void CollectItems(std::vector<RenderItem>& out) const override;
};

} // namespace Engine
