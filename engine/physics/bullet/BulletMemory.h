#pragma once

#include <cstddef>

namespace Engine {

/// The physics library's heap. Bullet allocates while it steps: arrays that grow to a busier step than any before,
/// and the collision objects of each new overlapping pair of compound bodies, made and dropped all along a run as
/// characters brush past the course. Here its blocks come from size-class free lists that keep what they were given
/// back, so that once a run has seen its busiest moments, stepping takes nothing more from the system heap.
///
/// Installed by the first physics world, before Bullet allocates anything; every later world shares it. Blocks above
/// the largest class go straight to the upstream heap. Safe to call from any thread.
struct BulletMemory {
    /// Statistics of the pool, for benchmarks and tests.
    struct Stats {
        long long upstreamAllocations = 0; ///< blocks and chunks taken from the upstream heap so far
        long long liveBlocks = 0;          ///< blocks handed to Bullet and not yet given back
    };

    /// Makes the pool Bullet's allocator; later calls do nothing, and so does a sanitizer build, which checks
    /// Bullet's blocks one by one through malloc.
    static void Install();
    static Stats GetStats();
    /// Where chunks come from (default malloc and free); for a benchmark that counts heap traffic. Set before Install,
    /// or at least before the pool has taken anything from the heap it replaces.
    static void SetUpstream(void* (*allocate)(std::size_t), void (*release)(void*));
    /// The pool's own entry points, as Bullet calls them.
    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

} // namespace Engine
