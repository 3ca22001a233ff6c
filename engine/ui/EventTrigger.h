#pragma once

#include "engine/ui/UiCall.h"
#include "engine/ui/UiEventReceiver.h"
#include "engine/ui/UiListeners.h"

#include <functional>
#include <vector>

namespace Engine {

/// Calls listeners for chosen pointer events of its object (the time gauge's press and release). It takes only the
/// kinds it has entries or listeners for; the others go on up the hierarchy.
class EventTrigger : public UiEventReceiver {
    ENGINE_COMPONENT(EventTrigger, UiEventReceiver)
public:
    /// Calls bound in a scene file for one event kind: {"kind": "PointerDown", "calls": [UiCall, ...]}.
    struct Entry {
        UiEventKind kind = UiEventKind::PointerDown;
        std::vector<UiCall> calls;
    };
    /// Bound entries, run before the run-time listeners of the same kind.
    std::vector<Entry> entries;

    /// Adds a listener for events of `kind`, after the earlier ones; returns its id (0 for an empty function).
    UiListenerId AddListener(UiEventKind kind, std::function<void(const UiPointerData&)> listener,
                             const Object* subscriber = nullptr);
    /// False when there is no such listener.
    bool RemoveListener(UiListenerId id);
    /// Removes every run-time listener; the bound entries stay.
    void ClearListeners();
    /// Bound calls and run-time listeners for `kind`.
    int ListenerCount(UiEventKind kind) const;

    bool Handles(UiEventKind kind) const override;
    void Receive(UiEventKind kind, const UiPointerData& data) override;

private:
    static constexpr int KINDS = 6;
    UiListeners<const UiPointerData&> _listeners[KINDS];
};

/// Saved and loaded as written above; kind List, since an entry is a list of calls under an event kind.
template <> struct FieldCodec<EventTrigger::Entry> {
    static constexpr FieldKind KIND = FieldKind::List;
    static Json Save(const EventTrigger::Entry& v);
    static void Load(EventTrigger::Entry& v, const Json& j, FieldLoadContext& ctx);
    static void Copy(const EventTrigger::Entry& from, EventTrigger::Entry& to, const RefRemap& remap);
};

} // namespace Engine
