#pragma once

#include "engine/core/Behaviour.h"
#include "engine/platform/Random.h"

#include <random>
#include <utility>
#include <vector>

namespace Korvel {

/// Array helpers shared by the game and the framework.
class ZoArrayExtensions {
public:
    /// Shuffles `that` in place, uniformly (every order equally likely), with a generator of its own for this call,
    /// and returns it. The generator is seeded from the engine's random source, so seeded runs repeat.
    template <class T> static std::vector<T>& RandomSelf(std::vector<T>& that) {
        std::mt19937_64 generator(Engine::Random::Global().Bits());
        for (size_t i = that.size(); i-- > 1;) {
            const size_t k = std::uniform_int_distribution<size_t>(0, i)(generator);
            std::swap(that[i], that[k]);
        }
        return that;
    }
    /// A shuffled copy of `that`; `that` itself is never reordered.
    template <class T> static std::vector<T> Random(const std::vector<T>& that) {
        std::vector<T> copy = that;
        RandomSelf(copy);
        return copy;
    }
    /// A copy without the element at `index` (which must lie inside the array), the others in order.
    template <class T> static std::vector<T> RemoveAt(const std::vector<T>& that, size_t index) {
        std::vector<T> out;
        out.reserve(that.empty() ? 0 : that.size() - 1);
        for (size_t i = 0; i < that.size(); ++i)
            if (i != index)
                out.push_back(that[i]);
        return out;
    }
    /// The enabled behaviours of `that`, in order.
    template <class T> static std::vector<T*> RemoveDisable(const std::vector<T*>& that) {
        std::vector<T*> out;
        for (T* b : that)
            if (b && b->Enabled())
                out.push_back(b);
        return out;
    }
};

} // namespace Korvel
