/*
 * Moves its owner towards a point offset from a target, axis by axis. Enabling adds the constraint
 * to the scene's AnimationSystem and disabling removes it; Apply does the work in between.
 */
#include "engine/anim/FollowConstraint.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ENGINE_REGISTER(FollowConstraint) {
    t.Field("target", &FollowConstraint::target)
        .Field("offset", &FollowConstraint::offset)
        .Field("followX", &FollowConstraint::followX)
        .Field("followY", &FollowConstraint::followY)
        .Field("followZ", &FollowConstraint::followZ)
        .Field("smoothTime", &FollowConstraint::smoothTime);
}

Vec3 FollowConstraint::Goal() const {
    const SceneObject* followed = target.Get();
    return followed ? followed->Position() + offset : Owner()->Position();
}

// With smoothTime 0.5, a step of 0.1 s closes 1 - e^(-0.2), about 18% of the gap. A negative
// deltaTime counts as 0, so an easing follower never moves away from its goal.
void FollowConstraint::Apply(float deltaTime) {
    if (!target)
        return;
    SceneObject* self = Owner();
    const Vec3 from = self->Position();
    const Vec3 goal = Goal();
    // The share of the gap closed this frame: 1 - e^(-dt / T) closes the same share per second at any frame rate.
    const float share = smoothTime > 0 ? 1.0f - std::exp(-std::max(deltaTime, 0.0f) / smoothTime) : 1.0f;
    Vec3 to = from;
    if (followX)
        to.x = from.x + (goal.x - from.x) * share;
    if (followY)
        to.y = from.y + (goal.y - from.y) * share;
    if (followZ)
        to.z = from.z + (goal.z - from.z) * share;
    // Skips the write when nothing changed, for instance with all axes off.
    if (to != from)
        self->SetPosition(to);
}

void FollowConstraint::OnEnable() {
    GetScene().System<AnimationSystem>().Add(*this);
}

void FollowConstraint::OnDisable() {
    if (auto* system = GetScene().FindSystem<AnimationSystem>())
        system->Remove(*this);
}

} // namespace Engine
