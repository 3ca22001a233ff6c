#pragma once

#include <benchmark/benchmark.h>

namespace TestSupport {

/// A counter that reads as time per item when each iteration handles `items` of them (ns/behaviour, ns/part).
inline benchmark::Counter TimePerItem(double items) {
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// A counter of how many allocations each iteration made, from the count before the measured loop.
inline benchmark::Counter AllocationsPerIteration(long long allocations, const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

} // namespace TestSupport
