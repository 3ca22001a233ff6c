// Destruction: at once, at the end of the frame or after a delay, with the hooks of everything below.
#include "engine/core/Assert.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

// Flags every object and component below the root, not only the root itself, so a later Destroy on
// any descendant returns early. Behaviours lose their active flag here without a hook being run;
// Retire does that later.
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
        // A delayed request marks nothing: at time 10 with a delay of 2.5 the object stays as it
        // is and the entry falls due at 12.5. A zero or negative delay takes the end-of-frame path
        // below.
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
    // The object must be in its sibling list, because erase needs a valid position. The list is
    // fetched while the parent is still set.
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    object._parent = nullptr;
    object.MarkTransformDirty();
}

// Ends the life of the tree without freeing memory. Objects and components both count: two objects
// with three components each lower _objectCount by 8.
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

// Tests only for being alive, not for pending, because FlushDestroyed passes in objects that
// Destroy has already marked.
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
    Retire(dying);
    // A hook may have destroyed this same object in a nested call. Going on would lower the count
    // twice and give the pointer a second owner.
    if (!object->IsAlive())
        return;
    KillTree(*object);
    Unlink(*object);
    // Ownership passes to the buried list, so code still running inside the tree keeps valid
    // memory until FlushDestroyed.
    Bury(std::unique_ptr<SceneObject>(object));
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive())
        return;
    component->_pendingDestroy = true;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        b->_activeAndEnabled = false;
        if (b->_created) {
            std::vector<Handle<Behaviour>> one{Handle<Behaviour>(b)};
            Retire(one);
        }
    }
    if (!component->IsAlive())
        return;
    component->Kill();
    --_objectCount;
    auto& list = component->_owner->_components;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
    if (it != list.end()) {
        // Moved out before the erase, which would otherwise delete a component whose own method
        // may still be on the call stack.
        _buriedComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::Retire(const std::vector<Handle<Behaviour>>& dying) {
    // Every OnDisable before any OnDestroyed, so that each component has left its systems before another one's
    // destruction code looks at them.
    for (const auto& h : dying)
        if (Behaviour* b = h.Get())
            DisableBehaviour(*b);
    for (const auto& h : dying)
        if (Behaviour* b = h.Get(); b && b->_created) {
            // Cleared before the call, so a nested destruction from inside the hook cannot run
            // OnDestroyed a second time.
            b->_created = false;
            GuardContent("OnDestroyed", b, [b] { b->OnDestroyed(); });
        }
}

void Scene::Bury(std::unique_ptr<SceneObject> object) {
    _buriedObjects.push_back(std::move(object));
}

void Scene::FlushDestroyed() {
    // Deferred destructions may queue more (a destruction hook destroying something else); run until none is left.
    while (!_endOfFrameObjects.empty() || !_endOfFrameComponents.empty()) {
        // Taken into locals because hooks may queue more while these loops run, which would
        // invalidate iterators into the member lists.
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
    CompactHookLists();
    // Must come before the two clears: the list holds plain pointers, and IsAlive can be asked
    // only while the memory exists.
    std::erase_if(_joining, [](const Behaviour* b) { return !b->IsAlive(); });
    _buriedComponents.clear();
    _buriedObjects.clear();
}

void Scene::ClearNonPersistent() {
    // Collected first, since destroying a root can change _roots during the loop. Handles cope
    // with a root that an earlier root's hook destroyed.
    std::vector<Handle<SceneObject>> doomed;
    for (SceneObject* root : _roots)
        if (!root->_persistent)
            doomed.emplace_back(root);
    for (const auto& h : doomed)
        DestroyImmediate(h.Get());
}

} // namespace Engine
