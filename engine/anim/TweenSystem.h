#pragma once

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

/// Names a running tween so that it can be stopped; 0 is no tween.
using TweenId = uint64_t;

/// How a tween runs.
struct TweenOptions {
    Easing easing = Easing::Linear;
    /// Real time instead of game time: the tween runs on while the time scale is 0.
    bool realTime = false;
    /// Called once when the tween reaches its end (or is stopped with `complete`); never after its target is gone.
    std::function<void()> onComplete;
};

/// Drives values from a start to an end over a duration: a UI image's colour, a fill amount, an object's scale. Each
/// tween belongs to a target (a scene object or a component) and dies with it: once the target is destroyed (or its
/// destruction is pending) the tween is dropped without another write or its callback.
///
/// Tweens advance once per frame in the Animate phase (after the per-frame hooks and the waits, before the
/// end-of-frame hooks; Scene.h), before the AnimationSystem, so a clip that animates the same property has the last
/// word. A tween's progress is the time since it started: started in a hook before the Animate phase it shows its
/// start value in that same frame; started later in a frame, or between frames, the next frame shows the time passed
/// since. It reaches exactly its end value once `duration` seconds have passed, then calls its completion callback.
/// Steady-state frames allocate nothing.
///
/// Other folders build their own tweens on Start or To, for example a UI image's colour:
///     TweenSystem::Of(image).To<Color>(image, [&] { return image.color; }, [&](const Color& c) { image.color = c; },
///                                       Color{0, 1, 0, 1}, 1.5f);
/// Values may be float, Vec2, Vec3, Color (component-wise) or Quat (spherical).
class TweenSystem : public SceneSystem {
public:
    static constexpr int ORDER = -20;
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    int SystemOrder() const override { return ORDER; }
    void Animate() override;

    /// The tween system of the scene `target` belongs to.
    static TweenSystem& Of(const SceneObject& target);
    static TweenSystem& Of(const Component& target);

    /// Drives a value from `from` to `to` over `duration` seconds (of game time, or of real time with
    /// `options.realTime`) through `set`, owned by `target`: a scene object or component of this system's scene. A
    /// duration of 0 or less ends in the first frame. Returns the tween's id.
    template <class T>
    TweenId Start(Object& target, T from, T to, float duration, std::function<void(const std::type_identity_t<T>&)> set,
                  TweenOptions options = {}) {
        return Add(target, duration, std::move(options),
                   [from, to, set = std::move(set)](float k, bool end) { set(end ? to : Interpolate(from, to, k)); });
    }
    /// As Start, from the value `get` returns now.
    template <class T>
    TweenId To(Object& target, const std::function<std::type_identity_t<T>()>& get,
               std::function<void(const std::type_identity_t<T>&)> set, T to, float duration,
               TweenOptions options = {}) {
        return Start<T>(target, get(), to, duration, std::move(set), std::move(options));
    }

    /// Local scale of `object` from its current value to `to`.
    static TweenId Scale(SceneObject& object, Vec3 to, float duration, TweenOptions options = {});
    /// World position of `object` from its current value to `to`.
    static TweenId Position(SceneObject& object, Vec3 to, float duration, TweenOptions options = {});
    /// Local position of `object` from its current value to `to`.
    static TweenId LocalPosition(SceneObject& object, Vec3 to, float duration, TweenOptions options = {});

    /// Stops one tween; with `complete` it is first set to its end value and its completion callback runs. False
    /// when it is not running.
    bool Stop(TweenId id, bool complete = false);
    /// Stops every tween of `target` (see Stop); returns how many were running.
    int StopAll(const Object& target, bool complete = false);
    bool IsRunning(TweenId id) const;
    /// Number of tweens of `target` still running.
    int CountOf(const Object& target) const;

private:
    struct Tween;
    using Apply = std::function<void(float eased, bool end)>;

    TweenId Add(Object& target, float duration, TweenOptions options, Apply apply);
    bool TargetGone(const Tween& tween) const;
    void Finish(Tween& tween, bool complete);

    template <class T> static T Interpolate(const T& a, const T& b, float k) {
        if constexpr (std::is_same_v<T, float>)
            return a + (b - a) * k;
        else if constexpr (std::is_same_v<T, Vec2>)
            return a + (b - a) * k;
        else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Color>)
            return Lerp(a, b, k);
        else if constexpr (std::is_same_v<T, Quat>)
            return Slerp(a, b, k);
        else
            static_assert(sizeof(T) == 0, "tweens drive float, Vec2, Vec3, Color or Quat values");
    }

    Scene& _scene;
    std::vector<std::unique_ptr<Tween>> _tweens; ///< stable addresses: setters may start tweens while one runs
    TweenId _nextId = 1;
    bool _dead = false; ///< some entries are finished and wait to be erased
};

} // namespace Engine
