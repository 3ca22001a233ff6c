/*
 * Runs timed changes of values on scene objects and components. Add stores a tween with its start
 * time, and Animate works out each one's progress, eases it and passes it to the apply function.
 * Finished or stopped tweens only get id 0 and set _dead; the erasing happens at the end of
 * Animate, because setters and callbacks may call back into the system while the list is being
 * walked.
 */
#include "engine/anim/TweenSystem.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Engine {

struct TweenSystem::Tween {
    TweenId id = 0; ///< 0 once finished
    Handle<Object> target;
    // This pointer and the next are not owning and may be used only while target still resolves.
    const SceneObject* object = nullptr;  ///< the target, when it is a scene object
    const Component* component = nullptr; ///< the target, when it is a component
    double start = 0;
    float duration = 0;
    Easing easing = Easing::Linear;
    bool realTime = false;
    Apply apply;
    std::function<void()> onComplete;
};

TweenSystem::TweenSystem(Scene& scene) : _scene(scene) {}
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(const SceneObject& target) {
    return target.GetScene().System<TweenSystem>();
}
TweenSystem& TweenSystem::Of(const Component& target) {
    return target.GetScene().System<TweenSystem>();
}

// Applies nothing itself: even a tween of zero duration waits for Animate. The id is copied out
// before the move, which leaves t null.
TweenId TweenSystem::Add(Object& target, float duration, TweenOptions options, Apply apply) {
    auto t = std::make_unique<Tween>();
    t->id = _nextId++;
    t->target.Reset(&target);
    t->object = dynamic_cast<const SceneObject*>(&target);
    t->component = dynamic_cast<const Component*>(&target);
    ENGINE_ASSERT((t->object && &t->object->GetScene() == &_scene) ||
                      (t->component && &t->component->GetScene() == &_scene),
                  "a tween's target is a scene object or component of the tween system's scene");
    t->duration = duration;
    t->easing = options.easing;
    t->realTime = options.realTime;
    t->start = options.realTime ? _scene.GetTime().PreciseRealSeconds() : _scene.GetTime().PreciseSeconds();
    t->apply = std::move(apply);
    t->onComplete = std::move(options.onComplete);
    const TweenId id = t->id;
    _tweens.push_back(std::move(t));
    return id;
}

// The handle is checked first, since the raw pointers may dangle once the target is destroyed. A
// target merely awaiting destruction already counts as gone.
bool TweenSystem::TargetGone(const Tween& tween) const {
    if (!tween.target)
        return true;
    if (tween.object)
        return tween.object->IsPendingDestroy();
    return tween.component && tween.component->IsPendingDestroy();
}

// Clearing the id first means a callback that stops this same tween no longer finds it, so it
// cannot finish twice. The target is checked again before onComplete because apply may have
// destroyed it.
void TweenSystem::Finish(Tween& tween, bool complete) {
    tween.id = 0;
    _dead = true;
    if (!complete || TargetGone(tween))
        return;
    GuardContent("tween", tween.target.Get(), [&] { tween.apply(1.0f, true); });
    if (tween.onComplete && !TargetGone(tween)) {
        // Moved out first: the callback may start tweens, even on the same target.
        auto done = std::move(tween.onComplete);
        GuardContent("tween completion", tween.target.Get(), done);
    }
}

void TweenSystem::Animate() {
    const Time& time = _scene.GetTime();
    // Tweens started by setters and callbacks during this pass wait for the next frame.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives growth of the vector during callbacks, as each tween has its own
        // heap allocation.
        Tween& t = *_tweens[i];
        if (!t.id)
            continue;
        if (TargetGone(t)) {
            t.id = 0;
            _dead = true;
            continue;
        }
        const double now = t.realTime ? time.PreciseRealSeconds() : time.PreciseSeconds();
        // Started at 10.0 with duration 2, a tween at 10.5 is at 0.25, which InQuad eases to
        // 0.0625. A duration of 0 or less is complete at once.
        const double progress = t.duration > 0 ? (now - t.start) / t.duration : 1.0;
        if (progress >= 1.0) {
            Finish(t, true);
            continue;
        }
        GuardContent("tween", t.target.Get(),
                     [&] { t.apply(ApplyEasing(t.easing, static_cast<float>(std::max(progress, 0.0))), false); });
    }
    if (_dead) {
        std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return t->id == 0; });
        _dead = false;
    }
}

// Without complete, the value stays where the last frame left it and onComplete is not called. Id
// 0 is excluded because finished tweens carry it until they are erased.
bool TweenSystem::Stop(TweenId id, bool complete) {
    for (size_t i = 0; i < _tweens.size(); ++i)
        if (_tweens[i]->id == id && id != 0) {
            Finish(*_tweens[i], complete);
            return true;
        }
    return false;
}

int TweenSystem::StopAll(const Object& target, bool complete) {
    int stopped = 0;
    // Only the tweens running now: a completion callback may start new ones on the same target, and those stay.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *_tweens[i];
        if (t.id && t.target.Get() == &target) {
            Finish(t, complete);
            ++stopped;
        }
    }
    return stopped;
}

// A tween whose target is gone counts as not running, even before Animate has dropped it.
bool TweenSystem::IsRunning(TweenId id) const {
    return id != 0 && std::any_of(_tweens.begin(), _tweens.end(),
                                  [&](const std::unique_ptr<Tween>& t) { return t->id == id && !TargetGone(*t); });
}

int TweenSystem::CountOf(const Object& target) const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [&](const std::unique_ptr<Tween>& t) {
        return t->id && t->target.Get() == &target && !TargetGone(*t);
    }));
}

// Starts from the scale at the time of the call. The setter holds a raw pointer, which relies on
// apply being called only after TargetGone has said no; the two helpers below do the same.
TweenId TweenSystem::Scale(SceneObject& object, Vec3 to, float duration, TweenOptions options) {
    SceneObject* o = &object;
    return Of(object).Start<Vec3>(
        object, object.LocalScale(), to, duration, [o](const Vec3& v) { o->SetLocalScale(v); }, std::move(options));
}

TweenId TweenSystem::Position(SceneObject& object, Vec3 to, float duration, TweenOptions options) {
    SceneObject* o = &object;
    return Of(object).Start<Vec3>(
        object, object.Position(), to, duration, [o](const Vec3& v) { o->SetPosition(v); }, std::move(options));
}

TweenId TweenSystem::LocalPosition(SceneObject& object, Vec3 to, float duration, TweenOptions options) {
    SceneObject* o = &object;
    return Of(object).Start<Vec3>(
        object, object.LocalPosition(), to, duration, [o](const Vec3& v) { o->SetLocalPosition(v); },
        std::move(options));
}

} // namespace Engine
