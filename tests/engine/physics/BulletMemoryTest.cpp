#include "engine/physics/bullet/BulletMemory.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Engine::BulletMemory;

// Blocks given back are handed out again: a second round of the same sizes takes nothing more from the heap, each
// block is usable over its whole size and as aligned as malloc's, and blocks past the largest class pass through.
TEST(BulletMemory, BlocksGivenBackAreReusedWithoutTouchingTheHeapAgain) {
    const std::size_t sizes[] = {1, 24, 32, 33, 500, 4096, 16384, 16385, 300000};
    const auto round = [&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 50; ++i)
            for (std::size_t size : sizes) {
                void* b = BulletMemory::Allocate(size);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u) << size;
                std::memset(b, 0xab, size);
                blocks.push_back(b);
            }
        for (void* b : blocks)
            BulletMemory::Free(b);
    };
    const BulletMemory::Stats before = BulletMemory::GetStats();
    round();
    const BulletMemory::Stats warm = BulletMemory::GetStats();
    EXPECT_EQ(warm.liveBlocks, before.liveBlocks) << "every block given back";
    round();
    const BulletMemory::Stats after = BulletMemory::GetStats();
    // Only the two sizes above the largest class go to the heap each time: 50 blocks each.
    EXPECT_EQ(after.upstreamAllocations - warm.upstreamAllocations, 2 * 50);
    BulletMemory::Free(nullptr);
}

} // namespace
