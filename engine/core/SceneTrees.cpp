// Building trees: detached trees, linking them in, and deep copies of templates.
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

void Scene::Link(SceneObject* detached, SceneObject* parent) {
    Link(std::vector<SceneObject*>{detached}, parent);
}

void Scene::Link(const std::vector<SceneObject*>& trees, SceneObject* parent) {
    // Hooks wait until all the trees are linked, so a behaviour in the first tree can already find
    // objects of the last. They also run in one common execution order.
    std::vector<Behaviour*> activated;
    for (SceneObject* detached : trees) {
        auto it = std::find(_detached.begin(), _detached.end(), detached);
        ENGINE_ASSERT(it != _detached.end(), "Link takes a detached tree of this scene");
        if (it == _detached.end())
            continue;
        _detached.erase(it);
        detached->_parent = parent;
        // World values read while the tree was detached were computed without this parent.
        detached->MarkTransformDirty();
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
    // Taken off the list first, since deleting an object does not unlink it. A tree that has
    // already been linked in is not found above and is left alone.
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
        // Only descendants are counted and linked by hand here. The root comes from
        // CreateDetached, and the scene's list of detached trees is where Link later looks for it.
        SceneObject* to = parent ? new SceneObject(*this, from._name) : CreateDetached(from._name);
        if (parent) {
            ++_objectCount;
            to->_parent = parent;
            parent->_children.push_back(to);
        }
        // Fields are written directly: a new object starts with stale world values, and a detached
        // one needs no activity update. The persistent flag is not carried over.
        to->_tag = from._tag;
        to->_layer = from._layer;
        to->_activeSelf = from._activeSelf;
        to->_localPosition = from._localPosition;
        to->_localRotation = from._localRotation;
        to->_localScale = from._localScale;
        remap.Add(&from, to);
        for (const auto& c : from._components) {
            // The copy is not active in the hierarchy yet, so attaching runs no hooks; they wait
            // for Link. Serials are handed out in the order of this walk, parents before children.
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
    // A field may point to a component further on in the tree, for example from the first child to
    // the second. Its copy is in the remap only because the first pass has finished.
    for (const Pair& p : pairs) {
        p.from->Type().ForEachField([&](const FieldInfo& f) { f.copy(*p.from, *p.to, remap); });
        // Set without enable hooks; RunActivation reads the flag once the tree is linked. The cast
        // holds because the copy was created from the same type.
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
    // The parent is lent for a moment so that the world position and rotation are converted into
    // its space: under an unscaled, unturned parent at (10, 0, 0), position (12, 0, 0) is stored
    // as (2, 0, 0). It is cleared again because Link sets it together with the child list and
    // activity.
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
    // The local transform stays as copied, so here it is relative to the new parent. The name is
    // already marked when the hooks run.
    Link(copy, parent);
    return copy;
}

} // namespace Engine
