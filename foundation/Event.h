#pragma once

#include "engine/core/Component.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace Korvel {

/// A list of callbacks raised synchronously in subscription order. Callbacks are methods of objects, so that
/// removal matches the same method on the same object. Callbacks added or removed while the event is being raised
/// take effect from the next raise.
///
/// A subscriber that is a scene object or a component is held by handle: once it is destroyed it is never called
/// again, even within a raise that has already started, and its entry is dropped, so it need not unsubscribe. A
/// callback that throws is reported once (with the subscriber's type and path when it is a component) and the
/// others still run.
template <class... Args> class Event {
public:
    template <class C> void Add(C* owner, void (C::*method)(Args...)) {
        DropDead();
        _entries.push_back(MakeEntry(owner, method));
    }
    /// Like Add, but called before every subscription made so far: for a handler whose work the others rely on.
    template <class C> void AddFirst(C* owner, void (C::*method)(Args...)) {
        DropDead();
        _entries.insert(_entries.begin(), MakeEntry(owner, method));
    }
    /// Removes the first subscription of `method` on `owner`, alive or not.
    template <class C> void Remove(C* owner, void (C::*method)(Args...)) {
        DropDead();
        const auto key = Key(method);
        const auto it = std::find_if(_entries.begin(), _entries.end(),
                                     [&](const Entry& e) { return e.owner == owner && e.key == key; });
        if (it != _entries.end())
            _entries.erase(it);
    }
    void Invoke(Args... args) {
        DropDead();
        // A copy: callbacks may subscribe, unsubscribe, or destroy the object that holds this event.
        const std::vector<Entry> snapshot = _entries;
        for (const Entry& e : snapshot) {
            if (e.tracked && !e.life)
                continue;
            Engine::GuardContent("event", e.tracked ? e.life.Get() : nullptr, [&] { e.call(args...); });
        }
    }
    bool Empty() const { return Count() == 0; }
    /// Subscriptions whose subscriber is alive.
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.tracked || e.life; }));
    }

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
        Engine::Handle<Engine::Object> life; ///< the subscriber, when it is a scene object or component
        bool tracked;
        std::function<void(Args...)> call;
    };
    template <class C> static Entry MakeEntry(C* owner, void (C::*method)(Args...)) {
        Entry e{owner, Key(method), {}, false, [owner, method](Args... args) { (owner->*method)(args...); }};
        if constexpr (std::is_base_of_v<Engine::Object, C>) {
            e.life.Reset(owner);
            e.tracked = true;
        }
        return e;
    }
    void DropDead() {
        std::erase_if(_entries, [](const Entry& e) { return e.tracked && !e.life; });
    }
    std::vector<Entry> _entries;
};

} // namespace Korvel
