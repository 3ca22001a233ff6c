// Activation, creation and enabling hooks, first runs and the per-frame hook lists.
#include "engine/core/Assert.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

namespace {

// Lower execution order goes first, and equal orders fall back to the serial handed out in
// OnAttached, so the earlier attached one wins. Serials differ, so no two behaviours tie and plain
// std::sort gives a fixed result. Orders and serials (0, 7), (-5, 9), (0, 3) sort to (-5, 9), (0,
// 3), (0, 7).
bool ByOrder(const Behaviour* a, const Behaviour* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder())
        return a->ExecutionOrder() < b->ExecutionOrder();
    return a->CreationSerial() < b->CreationSerial();
}

} // namespace

void Scene::OnAttached(Component& component) {
    ++_objectCount;
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b)
        return;
    // Order and serial must be set before activation, which sorts by order and can lead on to
    // lists sorted by both. On an inactive object nothing more happens here; RefreshActivity picks
    // the behaviour up once the object becomes active.
    b->_order = b->Type().ExecutionOrder();
    b->_serial = _nextSerial++;
    if (_live && component.Owner()->ActiveInHierarchy()) {
        std::vector<Behaviour*> one{b};
        RunActivation(one);
    }
}

void Scene::OnActiveChanged(SceneObject& object) {
    std::vector<Behaviour*> activated;
    RefreshActivity(object, activated);
    if (_live)
        RunActivation(activated);
}

// Recomputes the cached activity below `object`; behaviours of objects that became active are collected for
// RunActivation, behaviours of objects that became inactive are disabled on the spot.
void Scene::RefreshActivity(SceneObject& object, std::vector<Behaviour*>& activated) {
    // An object without a parent that is not among the roots heads a detached tree. It counts as
    // inactive whatever its flags say, which keeps hooks from running while a tree is still being
    // built.
    const bool detached = !object._parent && std::find(_roots.begin(), _roots.end(), &object) == _roots.end();
    const bool parentActive = object._parent ? object._parent->_activeInHierarchy : !detached;
    const bool now = object._activeSelf && parentActive && !object._pendingDestroy;
    if (now != object._activeInHierarchy) {
        object._activeInHierarchy = now;
        for (const auto& c : object._components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (now)
                    activated.push_back(b);
                else {
                    // Waits other than timed calls remember this number, so those begun before the
                    // deactivation are dropped by RunWaits even if the object is active again by
                    // then.
                    ++b->_waitEpoch;
                    if (_live && b->_activeAndEnabled)
                        DisableBehaviour(*b);
                }
            }
    }
    // Children come after their parent because they read its fresh _activeInHierarchy. The loop
    // goes by index since an OnDisable hook run during the walk may change the child list.
    for (size_t i = 0; i < object._children.size(); ++i)
        RefreshActivity(*object._children[i], activated);
}

void Scene::RunActivation(std::vector<Behaviour*>& behaviours) {
    // Equal orders keep the order of collection, parents before children, instead of falling back
    // to serials as ByOrder does.
    std::stable_sort(behaviours.begin(), behaviours.end(),
                     [](const Behaviour* a, const Behaviour* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    // Hooks may destroy or deactivate what comes later in the list, so hold handles and check each in turn.
    std::vector<Handle<Behaviour>> handles(behaviours.begin(), behaviours.end());
    for (const auto& h : handles) {
        Behaviour* b = h.Get();
        if (!b || !b->CanReceiveHooks())
            continue;
        if (!b->_created) {
            // Set before the hook, so an activation nested inside OnCreate cannot run it a second
            // time.
            b->_created = true;
            GuardContent("OnCreate", b, [b] { b->OnCreate(); });
        }
        // OnCreate may have destroyed, disabled or already enabled the behaviour, so all of it is
        // tested again, the handle first because b must not be read once it is gone.
        if (h.Get() && b->_enabled && !b->_activeAndEnabled && b->CanReceiveHooks())
            EnableBehaviour(*b);
    }
}

void Scene::EnableBehaviour(Behaviour& b) {
    // Both flags are set before the hook: if OnEnable deactivates its own object, DisableBehaviour
    // finds the enable outstanding and runs the matching OnDisable. The first run is then not
    // queued.
    b._activeAndEnabled = true;
    b._enableOutstanding = true;
    GuardContent("OnEnable", &b, [&b] { b.OnEnable(); });
    if (b._activeAndEnabled && !b._started)
        QueueFirstRun(b);
}

void Scene::DisableBehaviour(Behaviour& b) {
    b._activeAndEnabled = false;
    if (!b._enableOutstanding)
        return;
    // Cleared before the hook, so each OnEnable is answered by at most one OnDisable, even when
    // the hook disables again.
    b._enableOutstanding = false;
    GuardContent("OnDisable", &b, [&b] { b.OnDisable(); });
}

void Scene::QueueFirstRun(Behaviour& b) {
    // Switching a behaviour off and on several times before its first run leaves a single entry in
    // the queue.
    if (b._queuedForFirstRun)
        return;
    b._queuedForFirstRun = true;
    _firstRuns.emplace_back(&b);
}

void Scene::RunFirstRuns() {
    if (_firstRuns.empty())
        return;
    // Behaviours queued by these first runs wait for the next frame.
    std::vector<Behaviour*> due;
    due.reserve(_firstRuns.size());
    for (const auto& h : _firstRuns)
        if (Behaviour* b = h.Get())
            due.push_back(b);
    _firstRuns.clear();
    std::sort(due.begin(), due.end(), ByOrder);
    std::vector<Handle<Behaviour>> handles(due.begin(), due.end());
    for (const auto& h : handles) {
        Behaviour* b = h.Get();
        if (!b)
            continue;
        // Cleared even if the behaviour is skipped below: one that is disabled now must be able to
        // queue again at its next enable.
        b->_queuedForFirstRun = false;
        if (b->_started || !b->_activeAndEnabled || b->_pendingDestroy)
            continue;
        b->_started = true;
        GuardContent("OnFirstRun", b, [b] { b->OnFirstRun(); });
        if (h.Get())
            _joining.push_back(b);
    }
}

void Scene::JoinHookLists() {
    if (_joining.empty())
        return;
    // The lists are already in ByOrder, so sorting only the newcomers and merging is enough:
    // orders 0, 10 joined by 5 become 0, 10, 5 and then 0, 5, 10.
    std::sort(_joining.begin(), _joining.end(), ByOrder);
    for (HookList* list : {&_frameHooks, &_endOfFrameHooks, &_physicsHooks}) {
        const size_t old = list->items.size();
        for (Behaviour* b : _joining)
            if (b->IsAlive() && (b->Type().Hooks() & list->hook))
                list->items.push_back(b);
        if (list->items.size() != old)
            std::inplace_merge(list->items.begin(), list->items.begin() + static_cast<std::ptrdiff_t>(old),
                               list->items.end(), ByOrder);
    }
    _joining.clear();
}

void Scene::CompactHookLists() {
    // Liveness is read through the raw pointers, so this has to run before dead behaviours are
    // freed. Erasing keeps the remaining order, which the merge in JoinHookLists relies on.
    for (HookList* list : {&_frameHooks, &_endOfFrameHooks, &_physicsHooks})
        std::erase_if(list->items, [](const Behaviour* b) { return !b->IsAlive(); });
}

} // namespace Engine
