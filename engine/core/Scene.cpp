/*
 * Drives the scene's frame, shutdown and pause, creates its objects and keeps its systems. Each
 * frame advances the clocks, settles system order and hook lists, and only then walks them in
 * fixed phases, so that hooks can create and destroy things without disturbing a running walk.
 * Content hooks run through GuardContent, and each behaviour's state is checked just before its
 * call. Destroyed behaviours stay in memory until the flush near the end of the frame.
 */
#include "engine/core/Scene.h"

#include "engine/core/Assert.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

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
    // Systems go last, since components may still reach them while being destroyed.
    _systems.clear();
}

SceneSystem* Scene::FindSystem(std::type_index type) const {
    // Matches the exact registered type; asking for a base class of a stored system finds nothing.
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
    // The stable sort keeps systems of equal order in the sequence in which they were added.
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const auto& a, const auto& b) { return a.second->SystemOrder() < b.second->SystemOrder(); });
    _systemsSorted = true;
}

template <class Call> void Scene::ForEachSystem(Call call) {
    // Walks by index and rereads the size, because a call may append a system and move the array;
    // the new one still gets the current phase.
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
    // Nothing recomputes this on a plain creation, so it is taken from the parent here: a child of
    // an inactive parent starts inactive in the hierarchy.
    object->_activeInHierarchy = !parent || parent->ActiveInHierarchy();
    return object;
}

SceneObject* Scene::CreateDetached(std::string name) {
    auto* object = new SceneObject(*this, std::move(name));
    ++_objectCount;
    // Neither a root nor a child, so Find and the tree walks over the roots do not see it.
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

template <class Call> void Scene::Dispatch(HookList& list, const char* hook, Call call) {
    // Entries are only added in JoinHookLists and removed in CompactHookLists, so the array stays put while hooks
    // create and destroy objects; destroyed behaviours stay in memory until the end of the frame.
    Behaviour* const* items = list.items.data();
    for (size_t i = 0, n = list.items.size(); i < n; ++i) {
        Behaviour* b = items[i];
        // Read at call time, so a behaviour switched off by an earlier hook of this pass is
        // skipped.
        if (b->_activeAndEnabled)
            GuardContent(hook, b, [&] { call(*b); });
    }
}

// ---- Frame ------------------------------------------------------------------------------------------------------

void Scene::Frame(double realDeltaSeconds) {
    if (!_live || _quitting)
        return;
    Time& t = _time;
    ++t._frame;
    t._realDelta = realDeltaSeconds < 0 ? 0 : realDeltaSeconds;
    // A scale of 0 stops game time, while real time, frame hooks and drawing go on.
    t._delta = t._realDelta * t._scale;
    t._realTime += t._realDelta;
    t._time += t._delta;

    SortSystems();
    RunFirstRuns();
    // Follows the first runs so that behaviours started just now can join before this frame's
    // hooks.
    JoinHookLists();

    int steps = 0;
    // The small tolerance keeps rounding in the summed times from putting off a step that is due.
    while (t._physicsTime + Time::FIXED_STEP <= t._time + 1e-9) {
        if (steps == Time::MAX_STEPS_PER_FRAME) {
            // Drops the backlog after a long stall instead of carrying it into later frames: if
            // ten steps were due and the cap were four, the other six would never run.
            t._physicsTime = t._time;
            break;
        }
        ++steps;
        t._inPhysics = true;
        Dispatch(_physicsHooks, "OnPhysicsStep", [](Behaviour& b) { b.OnPhysicsStep(); });
        ForEachSystem([](SceneSystem& s) { s.Simulate(Time::FIXED_STEP); });
        t._inPhysics = false;
        ForEachSystem([](SceneSystem& s) { s.AfterSimulate(); });
        t._physicsTime += Time::FIXED_STEP;
    }

    ForEachSystem([](SceneSystem& s) { s.ProcessInput(); });
    Dispatch(_frameHooks, "OnFrame", [](Behaviour& b) { b.OnFrame(); });
    RunWaits();
    ForEachSystem([](SceneSystem& s) { s.Animate(); });
    Dispatch(_endOfFrameHooks, "OnEndOfFrame", [](Behaviour& b) { b.OnEndOfFrame(); });
    ForEachSystem([](SceneSystem& s) { s.Draw(); });
    FlushDestroyed();
    ForEachSystem([](SceneSystem& s) { s.FrameDone(); });
}

void Scene::Quit() {
    if (_quitting)
        return;
    // Set before any hook runs, so a nested Quit or Frame call returns at once.
    _quitting = true;
    // Handles, not pointers, because one OnQuit may destroy behaviours further down the list;
    // those then read as empty and are skipped.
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
            GuardContent("OnQuit", b, [b] { b->OnQuit(); });
    // Roots are taken from the back until none remain, which also covers objects created by the
    // hooks on the way.
    while (!_roots.empty())
        DestroyImmediate(_roots.back());
    // Frame no longer runs once quitting, so the pending destruction is finished here.
    FlushDestroyed();
}

void Scene::SetPaused(bool paused) {
    // The list is gathered before any hook runs, as OnPause may change the tree; each entry is
    // checked again before its call.
    std::vector<Handle<Behaviour>> active;
    for (SceneObject* root : _roots)
        ForEachInTree(*root, [&](SceneObject& o) {
            for (const auto& c : o._components)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_activeAndEnabled)
                    active.emplace_back(b);
        });
    for (const auto& h : active)
        if (Behaviour* b = h.Get(); b && b->_activeAndEnabled)
            GuardContent("OnPause", b, [b, paused] { b->OnPause(paused); });
}

} // namespace Engine
