#pragma once

#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace Engine {

class SceneObject;

/// A world placement as the physics reads it off the scene: position, rotation and lossy scale.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    /// Same position and rotation, bit for bit (scale is compared by the callers that care).
    bool SamePlacement(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};

/// The ancestry of one scene object (the object first, its top-level ancestor last), captured so that the
/// physics can tell each step, without searching, whether the object was re-parented, and compute its world
/// placement in one walk. The core sends no notice of re-parenting, so the chain is what detects it. Short
/// chains are stored inline: the physics walks every chain every step.
class HierarchyChain {
public:
    void Capture(const SceneObject& owner);
    /// True while `owner` and every ancestor still hang together as captured; gives the owner's world (lossy)
    /// scale on the way. Only live parent pointers are followed, so a chain whose objects were destroyed is safe
    /// to test.
    bool Matches(const SceneObject& owner, Vec3& lossyScale) const;
    bool Matches(const SceneObject& owner) const;
    bool Contains(const SceneObject* object) const;
    /// Ancestors above the owner.
    int Depth() const { return _size > 0 ? _size - 1 : 0; }
    /// World placement of the owner; only valid while Matches.
    Pose WorldPose() const;
    /// As WorldPose, without the scale (left at one): what a body needs each step.
    Pose Placement() const;
    /// World scale of the owner (as SceneObject::LossyScale); only valid while Matches.
    Vec3 LossyScale() const;

private:
    static constexpr int INLINE = 6;
    const SceneObject* At(int i) const {
        return i < INLINE ? _near[static_cast<size_t>(i)] : _far[static_cast<size_t>(i - INLINE)];
    }

    int _size = 0;
    std::array<const SceneObject*, INLINE> _near{};
    std::vector<const SceneObject*> _far; ///< ancestors beyond the first INLINE objects
};

} // namespace Engine
