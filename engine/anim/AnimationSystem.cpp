#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/FollowConstraint.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>

namespace Engine {

AnimationSystem::AnimationSystem(Scene& scene) : _scene(scene) {
    // Made here rather than on a first tween, so that the tween system is never added while the scene is walking its
    // systems (a tween started from an animation event).
    scene.System<TweenSystem>();
}

void AnimationSystem::Animate() {
    const float dt = _scene.GetTime().DeltaTime();
    _animating = true;
    // By index and re-read each time: players joining during the pass are appended and run this frame too.
    for (size_t i = 0; i < _players.size(); ++i)
        if (ClipPlayer* p = _players[i]; p && p->IsActiveAndEnabled())
            p->Animate(dt);
    for (size_t i = 0; i < _controllers.size(); ++i)
        if (AnimationController* c = _controllers[i]; c && c->IsActiveAndEnabled())
            c->Animate(dt);
    for (size_t i = 0; i < _followers.size(); ++i)
        if (FollowConstraint* f = _followers[i]; f && f->IsActiveAndEnabled())
            f->Apply(dt);
    for (size_t i = 0; i < _constraints.size(); ++i)
        if (LookAtConstraint* c = _constraints[i]; c && c->IsActiveAndEnabled())
            c->Apply();
    _animating = false;
    if (_holes)
        Compact();
}

void AnimationSystem::Compact() {
    std::erase(_players, nullptr);
    std::erase(_controllers, nullptr);
    std::erase(_followers, nullptr);
    std::erase(_constraints, nullptr);
    _holes = false;
}

bool AnimationSystem::SendEvent(Behaviour& animator, const AnimationClip::Event& event,
                                std::vector<std::string>& warned) {
    const Handle<Behaviour> self(&animator);
    SceneObject* object = animator.Owner();
    // Handles taken first: a called method may add or remove components of the object.
    std::array<Handle<Behaviour>, 16> fixed;
    std::vector<Handle<Behaviour>> more;
    size_t count = 0;
    for (const auto& c : object->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get());
            b && !b->IsPendingDestroy() && b->Type().FindMethod(event.method)) {
            if (count < fixed.size())
                fixed[count] = b;
            else
                more.emplace_back(b);
            ++count;
        }
    if (count == 0) {
        WarnOnce(warned, event.method, [&] {
            return Describe(animator) + ": no behaviour of the object answers the event '" + event.method + "'";
        });
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = i < fixed.size() ? fixed[i].Get() : more[i - fixed.size()].Get();
        if (b && !b->IsPendingDestroy()) {
            // Behaviours without the method are expected: an event goes to every behaviour of the object.
            const CallResult result = b->CallMethod(event.method, event.argument);
            if (!result && result.status != CallResult::Status::NoMethod)
                Log::Error("animation event on '" + PathOf(b->Owner()) + "': " + result.error);
        }
        if (!self || self->IsPendingDestroy())
            return false;
    }
    return true;
}

std::string AnimationSystem::Describe(const Component& component) {
    return component.Type().Name() + " on '" + PathOf(component.Owner()) + "'";
}

} // namespace Engine
