// The soak is a program of its own so that its allocation counter replaces operator new here and nowhere else.
#include "app/Soak.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Both counters only ever grow and are shared by every thread that allocates. Relaxed order is
// enough, since nothing else is published through them. Their constant initialisation matters:
// operator new may run while other globals are still being constructed, and the counts must
// already be valid then.
std::atomic<long long> allocationCount{0};
std::atomic<long long> freeCount{0};

// Counts the request before malloc is tried, so a failed one is counted too. A size of 0 becomes
// 1, because malloc(0) may return null and the callers take null to mean out of memory.
void* Counted(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

// posix_memalign refuses an alignment below the size of a pointer, so a smaller one is raised:
// with 8-byte pointers, 4 becomes 8. Its blocks go back through plain free, which is why the
// aligned deletes can share Free with the others.
void* CountedAligned(std::size_t size, std::size_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    return posix_memalign(&p, std::max(alignment, sizeof(void*)), size ? size : 1) == 0 ? p : nullptr;
}

// Deleting null is legal and releases nothing, so it is left out of the count. Otherwise the frees
// would run ahead of the blocks really handed back.
void Free(void* p) {
    if (p)
        freeCount.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

// Out of line, so that every new and every delete goes through these symbols: a checker that replaces them (valgrind)
// then sees both halves of every pair. GCC cannot see that they pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Counted(size))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array is counted once.
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
// Hands a null straight to the caller, where the plain form throws std::bad_alloc.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = CountedAligned(size, static_cast<std::size_t>(a)))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t a) {
    return operator new(size, a);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    Free(p);
}
// The size is not needed, since free finds the block's extent by itself.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
    const Korvel::SoakParseResult parsed = Korvel::ParseSoakCommandLine(argc, argv);
    if (parsed.exit) {
        // Text that comes with exit code 0 goes to stdout, and with any other code to stderr, so
        // that errors stay out of piped output.
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    // The soak gets functions rather than numbers, so each call reads the counters as they stand
    // at that moment and two readings can be subtracted.
    Korvel::AllocationCounts counts;
    counts.allocations = [] { return allocationCount.load(std::memory_order_relaxed); };
    counts.frees = [] { return freeCount.load(std::memory_order_relaxed); };
    return Korvel::RunSoak(parsed.options, counts);
}
