#pragma once

#include "engine/physics/bullet/PhysicsRecords.h"

#include <array>
#include <cstdint>
#include <unordered_set>

namespace Engine {

/// Decides which collider pairs the world looks at: never two colliders of one body; solids only when one side
/// is dynamic; zones only when one side has a body; then the layer switches and the ignored pairs. Bullet asks
/// it for each new broadphase pair, and for each child of a compound.
class CollisionFilter final : public btOverlapFilterCallback {
public:
    CollisionFilter();

    bool LayersCollide(int a, int b) const { return (_layers[static_cast<size_t>(a)] >> b) & 1u; }
    /// Returns true when the switch changed.
    bool SetLayerCollision(int a, int b, bool collide);
    bool IsIgnored(uint32_t a, uint32_t b) const { return !_ignored.empty() && _ignored.count(Key(a, b)) != 0; }
    /// Returns true when the set changed.
    bool SetIgnored(uint32_t a, uint32_t b, bool ignore);
    /// Drops every ignored pair naming `id` (a collider that is gone).
    void Forget(uint32_t id);

    /// The full rule for two colliders in the world.
    bool Allows(const ColliderRecord& a, const ColliderRecord& b) const;

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    /// Orders two collider ids into one key.
    static uint64_t Key(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a; }
    /// Routes Bullet's per-child tests for compounds to Allows; process-wide, set once.
    static void InstallCompoundCallbacks();

private:
    std::array<uint32_t, 32> _layers;
    std::unordered_set<uint64_t> _ignored;
};

} // namespace Engine
