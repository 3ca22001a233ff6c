#include "engine/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HD_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HD_HAS_ADDRESS_SANITIZER
#define HD_HAS_ADDRESS_SANITIZER 0
#endif

namespace Engine {

namespace {

constexpr std::size_t HEADER = 16; ///< keeps the block after it as aligned as malloc's
constexpr std::size_t SMALLEST = 32;
constexpr int CLASSES = 10; ///< 32 bytes to 16 KiB, doubling
constexpr std::size_t CHUNK = 64 * 1024;
constexpr uint32_t LARGE = 0xffffffffu;

struct FreeBlock {
    FreeBlock* next;
};

/// The start of every chunk, before its blocks: the pool keeps its chunks in a list of their own, so that a leak
/// checker finds each one held from its start rather than only through the blocks inside it.
struct Chunk {
    Chunk* next;
};
constexpr std::size_t CHUNK_HEADER = 16; ///< keeps the chunk's blocks as aligned as malloc's

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, CLASSES> free{};
    Chunk* chunks = nullptr; ///< every chunk taken, kept for the life of the process
    void* (*allocate)(std::size_t) = &std::malloc;
    void (*release)(void*) = &std::free;
    long long upstream = 0;
    long long live = 0;
    bool installed = false;
};

Pool& ThePool() {
    // Never destroyed: Bullet objects owned by statics may give their blocks back during exit.
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassSize(int k) {
    return SMALLEST << k;
}

int ClassOf(std::size_t size) {
    for (int k = 0; k < CLASSES; ++k)
        if (size <= ClassSize(k))
            return k;
    return -1;
}

uint32_t& Tag(void* raw) {
    return *static_cast<uint32_t*>(raw);
}

[[maybe_unused]] void* AllocateShim(size_t size) {
    return BulletMemory::Allocate(size);
}

[[maybe_unused]] void FreeShim(void* block) {
    BulletMemory::Free(block);
}

} // namespace

void BulletMemory::Install() {
#if defined(__SANITIZE_ADDRESS__) || HD_HAS_ADDRESS_SANITIZER
    // The sanitizer checks every block only while each comes from malloc: a pool would hide a use after free.
    return;
#else
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.installed)
        return;
    pool.installed = true;
    btAlignedAllocSetCustom(&AllocateShim, &FreeShim);
#endif
}

BulletMemory::Stats BulletMemory::GetStats() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return {pool.upstream, pool.live};
}

void BulletMemory::SetUpstream(void* (*allocate)(std::size_t), void (*release)(void*)) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.allocate = allocate ? allocate : &std::malloc;
    pool.release = release ? release : &std::free;
}

void* BulletMemory::Allocate(std::size_t size) {
    Pool& pool = ThePool();
    const int k = ClassOf(size);
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (k < 0) {
        void* raw = pool.allocate(HEADER + size);
        if (!raw)
            return nullptr;
        ++pool.upstream;
        ++pool.live;
        Tag(raw) = LARGE;
        return static_cast<char*>(raw) + HEADER;
    }
    if (!pool.free[k]) {
        // A chunk cut into blocks of this class; small classes get many at once, the largest at least one.
        const std::size_t block = HEADER + ClassSize(k);
        const std::size_t count = CHUNK / block > 0 ? CHUNK / block : 1;
        char* chunk = static_cast<char*>(pool.allocate(CHUNK_HEADER + block * count));
        if (!chunk)
            return nullptr;
        ++pool.upstream;
        auto* held = reinterpret_cast<Chunk*>(chunk);
        held->next = pool.chunks;
        pool.chunks = held;
        char* blocks = chunk + CHUNK_HEADER;
        for (std::size_t i = 0; i < count; ++i) {
            auto* b = reinterpret_cast<FreeBlock*>(blocks + i * block + HEADER);
            b->next = pool.free[k];
            pool.free[k] = b;
        }
    }
    FreeBlock* b = pool.free[k];
    pool.free[k] = b->next;
    ++pool.live;
    Tag(reinterpret_cast<char*>(b) - HEADER) = static_cast<uint32_t>(k);
    return b;
}

void BulletMemory::Free(void* block) {
    if (!block)
        return;
    Pool& pool = ThePool();
    char* raw = static_cast<char*>(block) - HEADER;
    const uint32_t k = Tag(raw);
    std::lock_guard<std::mutex> lock(pool.mutex);
    --pool.live;
    if (k == LARGE) {
        pool.release(raw);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.free[k];
    pool.free[k] = b;
}

} // namespace Engine
