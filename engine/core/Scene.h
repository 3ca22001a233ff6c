#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

/// An engine service that lives with a scene and takes part in its frame: the physics world, the animation
/// players, the UI event system, the renderer. Created on first use through Scene::System<T>().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Order among systems within each phase; lower first.
    virtual int SystemOrder() const { return 0; }
    /// One physics step of `step` seconds, after the physics-step hooks.
    virtual void Simulate(float step) { (void)step; }
    /// After each Simulate: deliver what the step produced (contacts).
    virtual void AfterSimulate() {}
    /// Input events of the frame (pointer, gestures, keys), before the per-frame hooks.
    virtual void ProcessInput() {}
    /// After the per-frame hooks and the waits: apply animation poses and tweens.
    virtual void Animate() {}
    /// After the end-of-frame hooks: draw.
    virtual void Draw() {}
    /// After the end-of-frame destruction; the last thing of a frame.
    virtual void FrameDone() {}
};

/// The scene: it owns every object and component, runs their hooks, and steps its clocks.
///
/// One frame (Frame):
///   1. the clocks advance (game time by real time × time scale);
///   2. pending first runs, lower execution order first, then creation order;
///   3. the physics steps that are due (at most Time::MAX_STEPS_PER_FRAME): for each, the physics-step hooks,
///      then the systems' Simulate, then their AfterSimulate (contact hooks);
///   4. the systems' ProcessInput (UI events and gestures);
///   5. the per-frame hooks;
///   6. the waits that are due, and the delayed destructions that are due;
///   7. the systems' Animate (clip players, controllers, tweens);
///   8. the end-of-frame hooks;
///   9. the systems' Draw;
///  10. the end-of-frame destruction of everything destroyed without "at once".
/// A scene that is not live (the prototypes of loaded templates) never runs hooks.
class Scene {
public:
    explicit Scene(bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool IsLive() const { return _live; }
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }

    /// A new active object, top-level or appended under `parent`, at the parent's origin.
    SceneObject* CreateObject(std::string name = "Object", SceneObject* parent = nullptr);
    /// The top-level objects, in order.
    const std::vector<SceneObject*>& Roots() const { return _roots; }
    /// The object at `path` (names from a top-level object down, joined by "/"), or nullptr.
    SceneObject* Find(std::string_view path) const;
    /// The first T in the scene: top-level objects in order, each searched as GetComponentInChildren.
    template <class T> T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* root : _roots)
            if (includeInactive || root->ActiveInHierarchy())
                if (T* t = root->GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }

    /// Destroys `object` and everything below it at the end of this frame, or after `delaySeconds` of game time.
    /// From now on its behaviours receive no hook but OnDestroyed.
    void Destroy(SceneObject* object, float delaySeconds = 0);
    /// Destroys `object` and everything below it before returning: their OnDestroyed hooks run now and every
    /// handle to them reads as empty afterwards.
    void DestroyImmediate(SceneObject* object);
    /// Removes one component at the end of this frame.
    void Destroy(Component* component);
    /// Removes one component before returning.
    void DestroyImmediate(Component* component);

    /// A deep copy of `original` (any object of any scene) with every component and field, under `parent`
    /// (nullptr: top level) at the given world position and rotation. References inside the copied tree point to
    /// the copies; references outside stay. The copy's name is the original's followed by COPY_MARKER. When the
    /// copy is active its creation hooks run before this returns.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, Vec3 position, Quat rotation);
    /// As above, keeping the original's local position and rotation under the new parent.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    static constexpr const char* COPY_MARKER = " (Copy)";

    /// Runs one frame (see above) after `realDeltaSeconds` of real time.
    void Frame(double realDeltaSeconds);
    /// Application shutdown: OnQuit on every created behaviour, then every object is destroyed (OnDestroyed).
    void Quit();
    bool IsQuitting() const { return _quitting; }
    /// The application being sent to the background (true) or back (false): OnPause on every active behaviour.
    void SetPaused(bool paused);

    /// The system of type T, created on first use.
    template <class T> T& System() {
        if (SceneSystem* s = FindSystem(typeid(T)))
            return static_cast<T&>(*s);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        AddSystem(typeid(T), std::move(owned));
        return ref;
    }
    /// The system of type T, or nullptr when none was made.
    template <class T> T* FindSystem() const { return static_cast<T*>(FindSystem(typeid(T))); }

    /// Destroys every top-level object that is not persistent, at once; used before loading another scene.
    void ClearNonPersistent();

    /// Builds a detached tree: the objects are in this scene but neither top-level nor under a parent, and no
    /// hook runs until Link places them.
    SceneObject* CreateDetached(std::string name);
    /// Places a detached tree under `parent` (or at the top level) and runs the creation hooks when it is active.
    void Link(SceneObject* detached, SceneObject* parent);
    /// Places several detached trees at once; their creation hooks run together, lower execution order first.
    void Link(const std::vector<SceneObject*>& detached, SceneObject* parent);
    /// Frees a detached tree that was never linked; no hook runs.
    void DiscardDetached(SceneObject* detached);
    /// Copies `original` into a detached tree (see Instantiate); the remap is filled with original → copy.
    SceneObject* CopyDetached(const SceneObject& original, RefRemap& remap);

    /// Objects and components currently alive in this scene (for tests and benchmarks).
    size_t ObjectCount() const { return _objectCount; }

    /// A wait or timed call that has yet to fire, as dumps and tests see it.
    struct PendingWait {
        enum class Clock { Game, Real, Frame, Condition };
        const Behaviour* owner = nullptr;
        Clock clock = Clock::Game;
        double due = 0;          ///< seconds on its clock (game or real time); 0 for frame and condition waits
        std::string_view method; ///< timed calls: the method's name; empty for other waits
    };
    /// The waits still pending (not fired, stopped, or left by a destroyed or deactivated owner), oldest first. The
    /// views stay valid until the next frame or the next wait started or stopped.
    std::vector<PendingWait> PendingWaits() const;

private:
    friend class SceneObject;
    friend class Behaviour;

    struct HookList {
        uint8_t hook; ///< the HookBits a behaviour's type must have to be in this list
        std::vector<Behaviour*> items;
    };
    struct Wait {
        enum class Kind { GameTime, RealTime, Frames, While, Invoke };
        WaitId id = 0; ///< 0 once the wait has fired or was stopped
        Handle<Behaviour> owner;
        uint32_t epoch = 0; ///< the owner's activation epoch when the wait started
        Kind kind = Kind::GameTime;
        double due = 0; ///< seconds on the wait's clock
        int64_t startFrame = 0;
        std::function<void()> done;
        std::function<bool()> keepWaiting;
        std::string method; ///< timed calls: the registered method's name
    };
    struct DelayedDestroy {
        Handle<SceneObject> object;
        double due;
    };

    /// Visits `root` and everything below it, parents first; children added during the walk are visited too.
    template <class F> static void ForEachInTree(SceneObject& root, F&& visit) {
        visit(root);
        for (size_t i = 0; i < root.Children().size(); ++i)
            ForEachInTree(*root.Children()[i], visit);
    }

    SceneSystem* FindSystem(std::type_index type) const;
    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
    void SortSystems();
    template <class Call> void ForEachSystem(Call call);

    // Lifecycle, called by SceneObject and Behaviour.
    void OnAttached(Component& component);
    void OnActiveChanged(SceneObject& object);
    void RefreshActivity(SceneObject& object, std::vector<Behaviour*>& activated);
    void RunActivation(std::vector<Behaviour*>& behaviours);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void QueueFirstRun(Behaviour& b);
    void RunFirstRuns();
    void JoinHookLists();
    template <class Call> void Dispatch(HookList& list, const char* hook, Call call);
    void CompactHookLists();
    void RunWaits();
    void FlushDestroyed();
    void MarkPending(SceneObject& object);
    /// OnDisable (where OnEnable ran) and then OnDestroyed for behaviours being destroyed.
    void Retire(const std::vector<Handle<Behaviour>>& dying);
    void Bury(std::unique_ptr<SceneObject> object);
    void KillTree(SceneObject& object);
    void Unlink(SceneObject& object);
    std::unique_ptr<SceneObject> TakeOwnership(SceneObject& object);

    WaitId AddWait(Behaviour& owner, Wait wait);
    void StopWait(const Behaviour& owner, WaitId id);
    /// Stops the plain waits of `owner`, or its timed calls of `method` (every method when empty).
    void StopWaits(const Behaviour& owner, bool invokes, std::string_view method);
    bool HasInvoke(const Behaviour& owner, std::string_view method) const;

    bool _live;
    bool _quitting = false;
    Time _time;
    std::vector<SceneObject*> _roots;    ///< owned
    std::vector<SceneObject*> _detached; ///< owned; trees being built
    HookList _frameHooks{HOOK_FRAME, {}}, _endOfFrameHooks{HOOK_END_OF_FRAME, {}}, _physicsHooks{HOOK_PHYSICS, {}};
    std::vector<Behaviour*> _joining; ///< started behaviours not yet in the hook lists
    std::vector<Handle<Behaviour>> _firstRuns;
    std::vector<Wait> _waits;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<Handle<SceneObject>> _endOfFrameObjects;
    std::vector<Handle<Component>> _endOfFrameComponents;
    std::vector<std::unique_ptr<SceneObject>> _buriedObjects;
    std::vector<std::unique_ptr<Component>> _buriedComponents;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> _systems; ///< by SystemOrder once sorted
    bool _systemsSorted = true;
    uint64_t _nextSerial = 1;
    WaitId _nextWait = 1;
    size_t _objectCount = 0;
};

} // namespace Engine
