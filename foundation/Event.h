#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace Korvel {

/// A list of callbacks raised synchronously in subscription order. Callbacks are methods of objects, so that
/// removal matches the same method on the same object. Callbacks added or removed while the event is being
/// raised take effect from the next raise.
template <class... Args> class Event {
public:
    template <class C> void Add(C* owner, void (C::*method)(Args...)) {
        _entries.push_back({owner, Key(method), [owner, method](Args... args) { (owner->*method)(args...); }});
    }
    template <class C> void Remove(C* owner, void (C::*method)(Args...)) {
        const auto key = Key(method);
        const auto it = std::find_if(_entries.begin(), _entries.end(),
                                     [&](const Entry& e) { return e.owner == owner && e.key == key; });
        if (it != _entries.end())
            _entries.erase(it);
    }
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = _entries;
        for (const Entry& e : snapshot)
            e.call(args...);
    }
    bool Empty() const { return _entries.empty(); }
    size_t Count() const { return _entries.size(); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class M> static MethodKey Key(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    struct Entry {
        const void* owner;
        MethodKey key;
        std::function<void(Args...)> call;
    };
    std::vector<Entry> _entries;
};

} // namespace Korvel
