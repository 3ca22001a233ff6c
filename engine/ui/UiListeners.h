#pragma once

#include "engine/core/Component.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// Names a listener added at run time, for removing it; 0 is none. Unique in the process.
using UiListenerId = uint64_t;
UiListenerId NextUiListenerId();

/// Callbacks added at run time to a UI control's event (a click, a value change). Main thread only. A listener
/// added with its subscriber dies with it: once the subscriber is destroyed it is never called and its entry goes.
/// A listener that throws is reported once and the others still run.
template <class... Args> class UiListeners {
public:
    /// Adds `listener` after the others; an empty function is not added and gives 0. For listeners that reach
    /// into no object.
    UiListenerId Add(std::function<void(Args...)> listener) { return Add(nullptr, std::move(listener)); }
    /// Adds `listener` for `subscriber` (a behaviour, an object): it is called only while the subscriber lives.
    UiListenerId Add(const Object* subscriber, std::function<void(Args...)> listener) {
        if (!listener)
            return 0;
        std::erase_if(_items, [](const Item& i) { return i.tracked && !i.subscriber; });
        const UiListenerId id = NextUiListenerId();
        Item item{id, std::make_shared<std::function<void(Args...)>>(std::move(listener)), {}, subscriber != nullptr};
        item.subscriber.Reset(const_cast<Object*>(subscriber));
        _items.push_back(std::move(item));
        return id;
    }
    /// False when there is no listener `id`.
    bool Remove(UiListenerId id) {
        const auto it = std::find_if(_items.begin(), _items.end(), [&](const Item& i) { return i.id == id; });
        if (it == _items.end())
            return false;
        _items.erase(it);
        return true;
    }
    void Clear() { _items.clear(); }
    /// Listeners whose subscriber (if they have one) is alive.
    int Count() const {
        return static_cast<int>(std::count_if(_items.begin(), _items.end(), [](const Item& i) { return i.Live(); }));
    }
    bool Contains(UiListenerId id) const {
        return std::any_of(_items.begin(), _items.end(), [&](const Item& i) { return i.id == id && i.Live(); });
    }
    /// Calls the listeners present at the start, in the order added. One removed by an earlier listener during
    /// the call is skipped; one added meanwhile waits for the next call. Stops once `owner` (the component this
    /// list belongs to) has been destroyed by a listener.
    void Invoke(const Component& owner, Args... args) const {
        const std::vector<Item> snapshot = _items;
        for (const Item& item : snapshot) {
            if (!owner.IsAlive())
                return;
            if (!Contains(item.id))
                continue;
            const Object* subscriber = item.tracked ? item.subscriber.Get() : nullptr;
            GuardContent("UI listener", subscriber ? subscriber : &owner, [&] { (*item.listener)(args...); });
        }
    }

private:
    struct Item {
        UiListenerId id;
        std::shared_ptr<std::function<void(Args...)>> listener;
        Handle<Object> subscriber;
        bool tracked; ///< added with a subscriber
        bool Live() const { return !tracked || subscriber; }
    };
    std::vector<Item> _items;
};

} // namespace Engine
