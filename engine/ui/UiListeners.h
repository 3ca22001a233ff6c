#pragma once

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

/// Callbacks added at run time to a UI control's event (a click, a value change). Main thread only.
template <class... Args> class UiListeners {
public:
    /// Adds `listener` after the others; an empty function is not added and gives 0.
    UiListenerId Add(std::function<void(Args...)> listener) {
        if (!listener)
            return 0;
        const UiListenerId id = NextUiListenerId();
        _items.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
        return id;
    }
    /// False when there is no listener `id`.
    bool Remove(UiListenerId id) {
        const auto it = std::find_if(_items.begin(), _items.end(), [&](const Item& i) { return i.first == id; });
        if (it == _items.end())
            return false;
        _items.erase(it);
        return true;
    }
    void Clear() { _items.clear(); }
    int Count() const { return static_cast<int>(_items.size()); }
    bool Contains(UiListenerId id) const {
        return std::any_of(_items.begin(), _items.end(), [&](const Item& i) { return i.first == id; });
    }
    /// Calls the listeners present at the start, in the order added. One removed by an earlier listener during
    /// the call is skipped; one added meanwhile waits for the next call. Stops once `owner` (the component this
    /// list belongs to) has been destroyed by a listener.
    void Invoke(const Object& owner, Args... args) const {
        const std::vector<Item> snapshot = _items;
        for (const auto& [id, listener] : snapshot) {
            if (!owner.IsAlive())
                return;
            if (Contains(id))
                (*listener)(args...);
        }
    }

private:
    using Item = std::pair<UiListenerId, std::shared_ptr<std::function<void(Args...)>>>;
    std::vector<Item> _items;
};

} // namespace Engine
