/*
 * Delivers a pointer event of one kind to two sets of callbacks: calls bound in entries and
 * functions added at run time. Handles answers whether a kind is wanted, and Receive runs the
 * matching bound calls, then the run-time listeners held in the array slot of that kind. The codec
 * turns an entry into JSON and back, and copies one with its references remapped.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Assert.h"

namespace Engine {

ENGINE_REGISTER(EventTrigger) {
    t.Field("entries", &EventTrigger::entries);
}

namespace {

int IndexOf(UiEventKind kind) {
    return static_cast<int>(kind);
}

} // namespace

UiListenerId EventTrigger::AddListener(UiEventKind kind, std::function<void(const UiPointerData&)> listener,
                                       const Object* subscriber) {
    const int i = IndexOf(kind);
    ENGINE_ASSERT(i >= 0 && i < KINDS, "not an event kind");
    // Tested again after the assertion, so that an out-of-range kind cannot index the array even
    // where the assertion does not stop the program.
    if (i < 0 || i >= KINDS)
        return 0;
    return _listeners[i].Add(subscriber, std::move(listener));
}

// An id does not tell its kind here, so the lists are asked in turn until one removes it.
bool EventTrigger::RemoveListener(UiListenerId id) {
    for (auto& list : _listeners)
        if (list.Remove(id))
            return true;
    return false;
}

void EventTrigger::ClearListeners() {
    for (auto& list : _listeners)
        list.Clear();
}

// Counts calls, not entries: two entries of this kind with 2 and 1 calls plus one listener give 4.
int EventTrigger::ListenerCount(UiEventKind kind) const {
    const int i = IndexOf(kind);
    int count = i >= 0 && i < KINDS ? _listeners[i].Count() : 0;
    for (const Entry& e : entries)
        if (e.kind == kind)
            count += static_cast<int>(e.calls.size());
    return count;
}

// An entry with an empty call list still claims its kind, although ListenerCount gives 0 for it.
bool EventTrigger::Handles(UiEventKind kind) const {
    for (const Entry& e : entries)
        if (e.kind == kind)
            return true;
    const int i = IndexOf(kind);
    return i >= 0 && i < KINDS && _listeners[i].Count() > 0;
}

void EventTrigger::Receive(UiEventKind kind, const UiPointerData& data) {
    const int i = IndexOf(kind);
    if (i < 0 || i >= KINDS)
        return;
    // A call may change the entries or destroy the trigger.
    std::vector<UiCall> calls;
    for (const Entry& e : entries)
        if (e.kind == kind)
            calls.insert(calls.end(), e.calls.begin(), e.calls.end());
    for (const UiCall& call : calls) {
        // Asked before each call, since the previous one may have destroyed this trigger; the loop
        // itself runs on the local copy.
        if (!IsAlive())
            return;
        call.Invoke();
    }
    if (IsAlive())
        _listeners[i].Invoke(*this, data);
}

Json FieldCodec<EventTrigger::Entry>::Save(const EventTrigger::Entry& v) {
    Json out = Json::object();
    out["kind"] = FieldCodec<UiEventKind>::Save(v.kind);
    out["calls"] = FieldCodec<std::vector<UiCall>>::Save(v.calls);
    return out;
}

void FieldCodec<EventTrigger::Entry>::Load(EventTrigger::Entry& v, const Json& j, FieldLoadContext& ctx) {
    if (!j.is_object())
        throw FieldError("an event entry is {\"kind\": \"PointerDown\", \"calls\": [...]}");
    for (const auto& [key, value] : j.items())
        if (key != "kind" && key != "calls")
            throw FieldError("unknown key '" + key + "' in an event entry");
    if (!j.contains("kind"))
        throw FieldError("an event entry needs a kind");
    // Filled apart from v and moved in at the end, so a throw on the way leaves v as it was.
    EventTrigger::Entry entry;
    try {
        FieldCodec<UiEventKind>::Load(entry.kind, j["kind"], ctx);
    } catch (const FieldError& e) {
        throw FieldError(std::string("kind: ") + e.what());
    }
    if (j.contains("calls")) {
        try {
            FieldCodec<std::vector<UiCall>>::Load(entry.calls, j["calls"], ctx);
        } catch (const FieldError& e) {
            const std::string what = e.what();
            // A message that starts with "[" is joined directly, as in "calls[1]", and any other
            // follows a colon.
            throw FieldError("calls" + (what.starts_with("[") ? what : ": " + what));
        }
    }
    v = std::move(entry);
}

void FieldCodec<EventTrigger::Entry>::Copy(const EventTrigger::Entry& from, EventTrigger::Entry& to,
                                           const RefRemap& remap) {
    to.kind = from.kind;
    FieldCodec<std::vector<UiCall>>::Copy(from.calls, to.calls, remap);
}

} // namespace Engine
