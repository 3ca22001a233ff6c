#include "engine/core/Scene.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

struct Scene::Wait {
    enum class Kind { GameTime, RealTime, Frames, While, Invoke };
    WaitId id = 0;
    Handle<Behaviour> owner;
    uint32_t epoch = 0;
    Kind kind = Kind::GameTime;
    double due = 0;
    int64_t startFrame = 0;
    std::function<void()> done;
    std::function<bool()> keepWaiting;
    std::string method;
};

namespace {

bool ByOrder(const Behaviour* a, const Behaviour* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder())
        return a->ExecutionOrder() < b->ExecutionOrder();
    return a->CreationSerial() < b->CreationSerial();
}

template <class F> void ForEachInTree(SceneObject& root, F&& visit) {
    visit(root);
    for (size_t i = 0; i < root.Children().size(); ++i)
        ForEachInTree(*root.Children()[i], visit);
}

} // namespace

Scene::Scene(bool live) : _live(live) {}

Scene::~Scene() {
    // Objects go first, with their destruction hooks, so that components can leave the systems they joined.
    while (!_roots.empty())
        DestroyImmediate(_roots.back());
    for (SceneObject* d : _detached)
        delete d;
    _detached.clear();
    _frameHooks.items.clear();
    _endOfFrameHooks.items.clear();
    _physicsHooks.items.clear();
    _joining.clear();
    _buriedComponents.clear();
    _buriedObjects.clear();
    _systems.clear();
}

SceneSystem* Scene::FindSystem(std::type_index type) const {
    for (const auto& [t, s] : _systems)
        if (t == type)
            return s.get();
    return nullptr;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
    // Appended, so that a system made during a phase (a screen shown from a tap) leaves the phase's walk intact;
    // the order is restored at the start of the next frame.
    _systems.emplace_back(type, std::move(system));
    _systemsSorted = false;
}

void Scene::SortSystems() {
    if (_systemsSorted)
        return;
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const auto& a, const auto& b) { return a.second->SystemOrder() < b.second->SystemOrder(); });
    _systemsSorted = true;
}

template <class Call> void Scene::ForEachSystem(Call call) {
    for (size_t i = 0; i < _systems.size(); ++i)
        call(*_systems[i].second);
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto* object = new SceneObject(*this, std::move(name));
    ++_objectCount;
    if (parent) {
        ENGINE_ASSERT(&parent->GetScene() == this, "the parent belongs to another scene");
        object->_parent = parent;
        parent->_children.push_back(object);
    } else {
        _roots.push_back(object);
    }
    object->_activeInHierarchy = !parent || parent->ActiveInHierarchy();
    return object;
}

SceneObject* Scene::CreateDetached(std::string name) {
    auto* object = new SceneObject(*this, std::move(name));
    ++_objectCount;
    _detached.push_back(object);
    return object;
}

SceneObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* root : _roots)
        if (root->Name() == head)
            return slash == std::string_view::npos ? root : root->FindPath(path.substr(slash + 1));
    return nullptr;
}

// ---- Lifecycle --------------------------------------------------------------------------------------------------

void Scene::OnAttached(Component& component) {
    ++_objectCount;
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b)
        return;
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
                    ++b->_waitEpoch;
                    if (_live && b->_activeAndEnabled)
                        DisableBehaviour(*b);
                }
            }
    }
    for (size_t i = 0; i < object._children.size(); ++i)
        RefreshActivity(*object._children[i], activated);
}

void Scene::RunActivation(std::vector<Behaviour*>& behaviours) {
    std::stable_sort(behaviours.begin(), behaviours.end(),
                     [](const Behaviour* a, const Behaviour* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    // Hooks may destroy or deactivate what comes later in the list, so hold handles and check each in turn.
    std::vector<Handle<Behaviour>> handles(behaviours.begin(), behaviours.end());
    for (const auto& h : handles) {
        Behaviour* b = h.Get();
        if (!b || !b->CanReceiveHooks())
            continue;
        if (!b->_created) {
            b->_created = true;
            b->OnCreate();
        }
        if (h.Get() && b->_enabled && !b->_activeAndEnabled && b->CanReceiveHooks())
            EnableBehaviour(*b);
    }
}

void Scene::EnableBehaviour(Behaviour& b) {
    b._activeAndEnabled = true;
    b.OnEnable();
    if (b._activeAndEnabled && !b._started)
        QueueFirstRun(b);
}

void Scene::DisableBehaviour(Behaviour& b) {
    b._activeAndEnabled = false;
    b.OnDisable();
}

void Scene::QueueFirstRun(Behaviour& b) {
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
        b->_queuedForFirstRun = false;
        if (b->_started || !b->_activeAndEnabled || b->_pendingDestroy)
            continue;
        b->_started = true;
        b->OnFirstRun();
        if (h.Get())
            _joining.push_back(b);
    }
}

void Scene::JoinHookLists() {
    if (_joining.empty())
        return;
    std::sort(_joining.begin(), _joining.end(), ByOrder);
    for (HookList* list : {&_frameHooks, &_endOfFrameHooks, &_physicsHooks}) {
        const size_t old = list->items.size();
        for (Behaviour* b : _joining)
            if (b->IsAlive())
                list->items.push_back(b);
        std::inplace_merge(list->items.begin(), list->items.begin() + static_cast<std::ptrdiff_t>(old),
                           list->items.end(), ByOrder);
    }
    _joining.clear();
}

template <class Call> void Scene::Dispatch(HookList& list, Call call) {
    // Entries are only added in JoinHookLists and removed in CompactHookLists, so the array stays put while hooks
    // create and destroy objects; destroyed behaviours stay in memory until the end of the frame. A behaviour whose
    // base hook marked itself unused is called once and leaves the list at the end of that frame, so the walk need
    // not test for it.
    Behaviour* const* items = list.items.data();
    for (size_t i = 0, n = list.items.size(); i < n; ++i) {
        Behaviour* b = items[i];
        if (b->_activeAndEnabled)
            call(*b);
    }
}

void Behaviour::MarkHookUnused(uint8_t hook) {
    _unusedHooks |= hook;
    Scene& scene = GetScene();
    (hook == HOOK_FRAME          ? scene._frameHooks
     : hook == HOOK_END_OF_FRAME ? scene._endOfFrameHooks
                                 : scene._physicsHooks)
        .dirty = true;
}

void Scene::CompactHookLists() {
    for (auto [list, bit] :
         {std::pair{&_frameHooks, Behaviour::HOOK_FRAME}, std::pair{&_endOfFrameHooks, Behaviour::HOOK_END_OF_FRAME},
          std::pair{&_physicsHooks, Behaviour::HOOK_PHYSICS}}) {
        if (!list->dirty)
            continue;
        const uint8_t unused = bit;
        std::erase_if(list->items,
                      [unused](const Behaviour* b) { return !b->IsAlive() || (b->_unusedHooks & unused); });
        list->dirty = false;
    }
}

// ---- Destruction ------------------------------------------------------------------------------------------------

void Scene::MarkPending(SceneObject& root) {
    ForEachInTree(root, [](SceneObject& o) {
        o._pendingDestroy = true;
        for (const auto& c : o._components) {
            c->_pendingDestroy = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                b->_activeAndEnabled = false;
        }
    });
}

void Scene::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || !object->IsAlive())
        return;
    if (delaySeconds > 0) {
        _delayedDestroys.push_back({Handle<SceneObject>(object), _time._time + delaySeconds});
        return;
    }
    if (object->_pendingDestroy)
        return;
    MarkPending(*object);
    _endOfFrameObjects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->_pendingDestroy)
        return;
    component->_pendingDestroy = true;
    if (auto* b = dynamic_cast<Behaviour*>(component))
        b->_activeAndEnabled = false;
    _endOfFrameComponents.emplace_back(component);
}

void Scene::Unlink(SceneObject& object) {
    auto& siblings = object.Siblings();
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    object._parent = nullptr;
}

void Scene::KillTree(SceneObject& root) {
    ForEachInTree(root, [this](SceneObject& o) {
        for (const auto& c : o._components) {
            c->Kill();
            --_objectCount;
        }
        o.Kill();
        --_objectCount;
    });
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive())
        return;
    MarkPending(*object);
    // Destruction hooks see the whole tree still in place; an object destroyed again from inside one of them is
    // already pending and dead-ends above.
    std::vector<Handle<Behaviour>> dying;
    ForEachInTree(*object, [&](SceneObject& o) {
        for (const auto& c : o._components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_created)
                dying.emplace_back(b);
    });
    object->_activeInHierarchy = false;
    for (const auto& h : dying)
        if (Behaviour* b = h.Get()) {
            b->_created = false;
            b->OnDestroyed();
        }
    if (!object->IsAlive())
        return;
    KillTree(*object);
    Unlink(*object);
    Bury(std::unique_ptr<SceneObject>(object));
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive())
        return;
    component->_pendingDestroy = true;
    auto* b = dynamic_cast<Behaviour*>(component);
    if (b) {
        b->_activeAndEnabled = false;
        if (b->_created) {
            b->_created = false;
            b->OnDestroyed();
        }
    }
    if (!component->IsAlive())
        return;
    component->Kill();
    --_objectCount;
    auto& list = component->_owner->_components;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
    if (it != list.end()) {
        _buriedComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::Bury(std::unique_ptr<SceneObject> object) {
    _buriedObjects.push_back(std::move(object));
}

void Scene::FlushDestroyed() {
    // Deferred destructions may queue more (a destruction hook destroying something else); run until none is left.
    while (!_endOfFrameObjects.empty() || !_endOfFrameComponents.empty()) {
        auto objects = std::move(_endOfFrameObjects);
        auto components = std::move(_endOfFrameComponents);
        _endOfFrameObjects.clear();
        _endOfFrameComponents.clear();
        for (const auto& h : components)
            DestroyImmediate(h.Get());
        for (const auto& h : objects)
            DestroyImmediate(h.Get());
    }
    if (_buriedObjects.empty() && _buriedComponents.empty())
        return;
    for (HookList* list : {&_frameHooks, &_endOfFrameHooks, &_physicsHooks})
        list->dirty = true;
    CompactHookLists();
    std::erase_if(_joining, [](const Behaviour* b) { return !b->IsAlive(); });
    _buriedComponents.clear();
    _buriedObjects.clear();
}

void Scene::ClearNonPersistent() {
    std::vector<Handle<SceneObject>> doomed;
    for (SceneObject* root : _roots)
        if (!root->_persistent)
            doomed.emplace_back(root);
    for (const auto& h : doomed)
        DestroyImmediate(h.Get());
}

// ---- Building trees ---------------------------------------------------------------------------------------------

void Scene::Link(SceneObject* detached, SceneObject* parent) {
    Link(std::vector<SceneObject*>{detached}, parent);
}

void Scene::Link(const std::vector<SceneObject*>& trees, SceneObject* parent) {
    std::vector<Behaviour*> activated;
    for (SceneObject* detached : trees) {
        auto it = std::find(_detached.begin(), _detached.end(), detached);
        ENGINE_ASSERT(it != _detached.end(), "Link takes a detached tree of this scene");
        if (it == _detached.end())
            continue;
        _detached.erase(it);
        detached->_parent = parent;
        if (parent)
            parent->_children.push_back(detached);
        else
            _roots.push_back(detached);
        RefreshActivity(*detached, activated);
    }
    if (_live)
        RunActivation(activated);
}

void Scene::DiscardDetached(SceneObject* detached) {
    auto it = std::find(_detached.begin(), _detached.end(), detached);
    if (it == _detached.end())
        return;
    _detached.erase(it);
    KillTree(*detached);
    delete detached;
}

SceneObject* Scene::CopyDetached(const SceneObject& original, RefRemap& remap) {
    // First the objects and components, so that every reference inside the tree has its copy; then the fields.
    struct Pair {
        const Component* from;
        Component* to;
    };
    std::vector<Pair> pairs;
    auto copyTree = [&](auto& self, const SceneObject& from, SceneObject* parent) -> SceneObject* {
        SceneObject* to = parent ? new SceneObject(*this, from._name) : CreateDetached(from._name);
        if (parent) {
            ++_objectCount;
            to->_parent = parent;
            parent->_children.push_back(to);
        }
        to->_tag = from._tag;
        to->_layer = from._layer;
        to->_activeSelf = from._activeSelf;
        to->_localPosition = from._localPosition;
        to->_localRotation = from._localRotation;
        to->_localScale = from._localScale;
        remap.Add(&from, to);
        for (const auto& c : from._components) {
            Component* copy = to->AddComponent(c->Type());
            ENGINE_ASSERT(copy, "only concrete component types can be copied");
            if (!copy)
                continue;
            remap.Add(c.get(), copy);
            pairs.push_back({c.get(), copy});
        }
        for (const SceneObject* child : from._children)
            self(self, *child, to);
        return to;
    };
    SceneObject* root = copyTree(copyTree, original, nullptr);
    for (const Pair& p : pairs) {
        p.from->Type().ForEachField([&](const FieldInfo& f) { f.copy(*p.from, *p.to, remap); });
        if (const auto* fb = dynamic_cast<const Behaviour*>(p.from))
            static_cast<Behaviour*>(p.to)->_enabled = fb->_enabled;
        p.to->CopyState(*p.from, remap);
    }
    return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent, Vec3 position, Quat rotation) {
    RefRemap remap;
    SceneObject* copy = CopyDetached(original, remap);
    copy->_name += COPY_MARKER;
    copy->_parent = parent;
    copy->SetPositionAndRotation(position, rotation);
    copy->_parent = nullptr;
    Link(copy, parent);
    return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    RefRemap remap;
    SceneObject* copy = CopyDetached(original, remap);
    copy->_name += COPY_MARKER;
    Link(copy, parent);
    return copy;
}

// ---- Waits ------------------------------------------------------------------------------------------------------

WaitId Scene::AddWait(Behaviour& owner, Wait wait) {
    wait.id = _nextWait++;
    wait.owner.Reset(&owner);
    wait.epoch = owner._waitEpoch;
    wait.startFrame = _time._frame;
    const WaitId id = wait.id;
    _waits.push_back(std::move(wait));
    return id;
}

void Scene::StopWait(const Behaviour& owner, WaitId id) {
    for (Wait& w : _waits)
        if (w.id == id && w.owner.Get() == &owner)
            w.id = 0;
}

void Scene::StopWaits(const Behaviour& owner, bool invokes, std::string_view method) {
    for (Wait& w : _waits) {
        if (!w.id || w.owner.Get() != &owner || (w.kind == Wait::Kind::Invoke) != invokes)
            continue;
        if (!invokes || method.empty() || w.method == method)
            w.id = 0;
    }
}

bool Scene::HasInvoke(const Behaviour& owner, std::string_view method) const {
    return std::any_of(_waits.begin(), _waits.end(), [&](const Wait& w) {
        return w.id && w.kind == Wait::Kind::Invoke && w.owner.Get() == &owner && w.method == method;
    });
}

void Scene::RunWaits() {
    // Waits started by these callbacks join the list and are looked at from the next frame on.
    const size_t n = _waits.size();
    for (size_t i = 0; i < n; ++i) {
        Wait& w = _waits[i];
        if (!w.id)
            continue;
        Behaviour* owner = w.owner.Get();
        const bool invoke = w.kind == Wait::Kind::Invoke;
        if (!owner || owner->_pendingDestroy || (!invoke && owner->_waitEpoch != w.epoch)) {
            w.id = 0;
            continue;
        }
        if (w.startFrame >= _time._frame)
            continue;
        bool fire = false;
        switch (w.kind) {
        case Wait::Kind::GameTime:
        case Wait::Kind::Invoke:
            fire = _time._time >= w.due;
            break;
        case Wait::Kind::RealTime:
            fire = _time._realTime >= w.due;
            break;
        case Wait::Kind::Frames:
            fire = true;
            break;
        case Wait::Kind::While:
            fire = !w.keepWaiting();
            break;
        }
        if (!fire)
            continue;
        std::function<void()> done = std::move(_waits[i].done);
        std::string method = std::move(_waits[i].method);
        _waits[i].id = 0;
        if (invoke) {
            if (!owner->CallMethod(method))
                Log::Error("timed call: " + owner->Type().Name() + " has no method '" + method + "'");
        } else if (done) {
            done();
        }
    }
    std::erase_if(_waits, [](const Wait& w) { return w.id == 0; });

    if (!_delayedDestroys.empty()) {
        std::vector<Handle<SceneObject>> due;
        std::erase_if(_delayedDestroys, [&](const DelayedDestroy& d) {
            if (!d.object)
                return true;
            if (_time._time < d.due)
                return false;
            due.push_back(d.object);
            return true;
        });
        for (const auto& h : due)
            Destroy(h.Get());
    }
}

// ---- Frame ------------------------------------------------------------------------------------------------------

void Scene::Frame(double realDeltaSeconds) {
    if (!_live || _quitting)
        return;
    Time& t = _time;
    ++t._frame;
    t._realDelta = realDeltaSeconds < 0 ? 0 : realDeltaSeconds;
    t._delta = t._realDelta * t._scale;
    t._realTime += t._realDelta;
    t._time += t._delta;

    SortSystems();
    RunFirstRuns();
    JoinHookLists();

    int steps = 0;
    while (t._physicsTime + Time::FIXED_STEP <= t._time + 1e-9) {
        if (steps == Time::MAX_STEPS_PER_FRAME) {
            t._physicsTime = t._time;
            break;
        }
        ++steps;
        t._inPhysics = true;
        Dispatch(_physicsHooks, [](Behaviour& b) { b.OnPhysicsStep(); });
        ForEachSystem([](SceneSystem& s) { s.Simulate(Time::FIXED_STEP); });
        t._inPhysics = false;
        ForEachSystem([](SceneSystem& s) { s.AfterSimulate(); });
        t._physicsTime += Time::FIXED_STEP;
    }

    ForEachSystem([](SceneSystem& s) { s.ProcessInput(); });
    Dispatch(_frameHooks, [](Behaviour& b) { b.OnFrame(); });
    RunWaits();
    ForEachSystem([](SceneSystem& s) { s.Animate(); });
    Dispatch(_endOfFrameHooks, [](Behaviour& b) { b.OnEndOfFrame(); });
    ForEachSystem([](SceneSystem& s) { s.Draw(); });
    FlushDestroyed();
    CompactHookLists();
    ForEachSystem([](SceneSystem& s) { s.FrameDone(); });
}

void Scene::Quit() {
    if (_quitting)
        return;
    _quitting = true;
    std::vector<Handle<Behaviour>> created;
    for (SceneObject* root : _roots)
        ForEachInTree(*root, [&](SceneObject& o) {
            for (const auto& c : o._components)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_created)
                    created.emplace_back(b);
        });
    std::stable_sort(created.begin(), created.end(), [](const Handle<Behaviour>& a, const Handle<Behaviour>& b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    });
    for (const auto& h : created)
        if (Behaviour* b = h.Get())
            b->OnQuit();
    while (!_roots.empty())
        DestroyImmediate(_roots.back());
    FlushDestroyed();
}

void Scene::SetPaused(bool paused) {
    std::vector<Handle<Behaviour>> active;
    for (SceneObject* root : _roots)
        ForEachInTree(*root, [&](SceneObject& o) {
            for (const auto& c : o._components)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_activeAndEnabled)
                    active.emplace_back(b);
        });
    for (const auto& h : active)
        if (Behaviour* b = h.Get(); b && b->_activeAndEnabled)
            b->OnPause(paused);
}

// ---- Behaviour's waits ------------------------------------------------------------------------------------------

WaitId Behaviour::WaitSeconds(float seconds, std::function<void()> done) {
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::GameTime;
    w.due = s._time.PreciseSeconds() + seconds;
    w.done = std::move(done);
    return s.AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitRealSeconds(float seconds, std::function<void()> done) {
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::RealTime;
    w.due = s._time.PreciseRealSeconds() + seconds;
    w.done = std::move(done);
    return s.AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitFrame(std::function<void()> done) {
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::Frames;
    w.done = std::move(done);
    return GetScene().AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitWhile(std::function<bool()> keepWaiting, std::function<void()> done) {
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::While;
    w.keepWaiting = std::move(keepWaiting);
    w.done = std::move(done);
    return GetScene().AddWait(*this, std::move(w));
}

void Behaviour::StopWait(WaitId id) {
    GetScene().StopWait(*this, id);
}
void Behaviour::StopAllWaits() {
    GetScene().StopWaits(*this, false, {});
}

void Behaviour::Invoke(std::string_view method, float delay) {
    if (!Type().FindMethod(method)) {
        Log::Error("timed call: " + Type().Name() + " has no method '" + std::string(method) + "'");
        return;
    }
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::Invoke;
    w.due = s._time.PreciseSeconds() + delay;
    w.method = std::string(method);
    s.AddWait(*this, std::move(w));
}

void Behaviour::CancelInvoke(std::string_view method) {
    GetScene().StopWaits(*this, true, method);
}
void Behaviour::CancelInvoke() {
    GetScene().StopWaits(*this, true, {});
}
bool Behaviour::IsInvoking(std::string_view method) const {
    return GetScene().HasInvoke(*this, method);
}

} // namespace Engine
