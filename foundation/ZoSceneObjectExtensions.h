#pragma once

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Material;
}

namespace Korvel {

/// Scene-object helpers shared by the game and the framework.
class ZoSceneObjectExtensions {
public:
    /// A new empty object named `n` below `that`, keeping its world placement (at the world origin).
    static Engine::SceneObject* AddChildObject(Engine::SceneObject* that, const std::string& n);
    /// A new object below `that` carrying a new T; named `n`, or after T when `n` is empty.
    template <class T> static T* AddChildObject(Engine::SceneObject* that, const std::string& n) {
        return AddChildObject(that, n.empty() ? std::string(T::StaticType().ShortName()) : n)->template AddComponent<T>();
    }
    /// The first direct child named `n`, or nullptr; with `assert`, a miss logs "<name> do not have object <n>".
    static Engine::SceneObject* GetChildObjectByName(Engine::SceneObject* that, const std::string& n,
                                                     bool assert = false);
    /// The first direct child whose name starts with `n`, or nullptr (logged as above with `assert`).
    static Engine::SceneObject* GetChildObjectByNameStart(Engine::SceneObject* that, const std::string& n,
                                                          bool assert = false);
    /// Depth first below `that`: each child in order, then below it, before the next sibling.
    static Engine::SceneObject* GetChildObjectByNameRec(Engine::SceneObject* that, const std::string& n,
                                                        bool assert = false);
    /// Every object below `that` named `n`, depth first; the search does not go below a match.
    static std::vector<Engine::SceneObject*> GetChildObjectsByNameRec(Engine::SceneObject* that, const std::string& n,
                                                                      bool assert = false);
    /// A new UI object named `n` below `that` with a rectangle of size (x, y), at local position 0 and scale 1.
    static Engine::SceneObject* AddChildObjectRT(Engine::SceneObject* that, const std::string& n, float x, float y);
    /// Sets the layer of `that` and of everything below it.
    static void SetLayerRec(Engine::SceneObject* that, int layer);
    /// For every image and text on `that` and below it: completes the tweens running on it, then fades its alpha
    /// to `fade` over `time` seconds of game time.
    static void FadeAll(Engine::SceneObject* that, float fade, float time);
    /// ChangeAllMaterial on the renderers of `that` and of everything below it.
    static void ChangeAllMaterial(Engine::SceneObject* that, const std::shared_ptr<Engine::Material>& mat);
};

} // namespace Korvel
