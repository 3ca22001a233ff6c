/*
 * Blends samples of several clips into one value per animated property and writes the results to
 * the scene objects. Bind maps every curve to a channel in a list shared by all bindings, so two
 * clips that move the same property of the same object add to the same channel. A frame runs
 * Begin, then Add or AddSnapshot, then Apply, which turns the weighted sums into final values.
 * Apply also records what it wrote; TakeSnapshot copies that record, so an old pose can be blended
 * in like one more clip.
 */
#include "engine/anim/AnimationPose.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

// Clips are matched by address alone, so a repeated call returns the first binding and ignores
// `root`. The address is stored, so the clip must outlive the binding. The returned index is good
// until Clear.
int AnimationPose::Bind(SceneObject& root, const AnimationClip& clip, std::string_view owner) {
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (_bindings[i].clip == &clip)
            return static_cast<int>(i);
    Binding binding{&clip, {}};
    binding.channelOfCurve.reserve(clip.curves.size());
    for (const AnimationClip::Curve& curve : clip.curves) {
        SceneObject* target = curve.path.empty() ? &root : root.FindPath(curve.path);
        if (!target) {
            Log::Warning(std::string(owner) + ": clip '" + clip.name + "' animates '" + curve.path +
                         "', which is not under the animated object");
            // Keeps channelOfCurve in step with clip.curves, since Add reads both with the same
            // index.
            binding.channelOfCurve.push_back(-1);
            continue;
        }
        binding.channelOfCurve.push_back(ChannelFor(target, curve.property));
    }
    _bindings.push_back(std::move(binding));
    return static_cast<int>(_bindings.size() - 1);
}

int AnimationPose::ChannelFor(SceneObject* target, AnimationClip::Property property) {
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].target.Get() == target && _channels[i].property == property)
            return static_cast<int>(i);
    Channel c;
    c.target.Reset(target);
    c.property = property;
    _channels.push_back(c);
    return static_cast<int>(_channels.size() - 1);
}

void AnimationPose::Clear() {
    _channels.clear();
    _bindings.clear();
}

void AnimationPose::Begin() {
    for (Channel& c : _channels) {
        c.sum = {};
        // All zero instead of the identity, which would count as a contribution of its own. The
        // dot product with the first quaternion added is then 0, so that one is never flipped and
        // sets the hemisphere.
        c.rotation = {0, 0, 0, 0};
        c.weight = 0;
        c.activeWeight = 0;
    }
}

// The sum is not normalised here. Example: with (0,0,0,0.5) gathered, adding (0,0,0,-1) at weight
// 0.5 gives a dot product of -0.5, so it is flipped and w becomes 1; unflipped, the two would
// cancel to zero.
void AnimationPose::AddRotation(Channel& c, Quat q, float weight) {
    // q and -q are the same rotation; keep every contribution in the first one's hemisphere so they add up.
    if (c.rotation.x * q.x + c.rotation.y * q.y + c.rotation.z * q.z + c.rotation.w * q.w < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
    c.rotation = {c.rotation.x + q.x * weight, c.rotation.y + q.y * weight, c.rotation.z + q.z * weight,
                  c.rotation.w + q.w * weight};
}

void AnimationPose::Add(int binding, float time, float weight) {
    if (binding < 0 || weight <= 0)
        return;
    const Binding& b = _bindings[static_cast<size_t>(binding)];
    const AnimationClip& clip = *b.clip;
    // std::clamp needs ordered bounds, so a clip's length must not be negative.
    time = std::clamp(time, 0.0f, clip.length);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const int ci = b.channelOfCurve[i];
        if (ci < 0)
            continue;
        Channel& c = _channels[static_cast<size_t>(ci)];
        const Vec3 v = clip.curves[i].Evaluate(time);
        switch (c.property) {
        case AnimationClip::Property::Position:
        case AnimationClip::Property::Scale:
            c.sum += v * weight;
            break;
        case AnimationClip::Property::Rotation:
            // The curve holds Euler angles; they become a quaternion before weighting, so blending
            // never averages angles.
            AddRotation(c, Quat::Euler(v), weight);
            break;
        case AnimationClip::Property::Active:
            if (v.x >= 0.5f)
                c.activeWeight += weight;
            break;
        }
        // Counted for inactive samples too: 0.7 on and 0.3 off give a weight of 1 and an
        // activeWeight of 0.7, from which Apply decides.
        c.weight += weight;
    }
}

void AnimationPose::TakeSnapshot() {
    for (Channel& c : _channels) {
        c.snapshot = c.applied;
        c.snapshotRotation = c.appliedRotation;
        // A channel that Apply has not written yet has no pose to freeze, and AddSnapshot passes
        // it over.
        c.hasSnapshot = c.hasApplied;
    }
}

void AnimationPose::AddSnapshot(float weight) {
    if (weight <= 0)
        return;
    for (Channel& c : _channels) {
        if (!c.hasSnapshot)
            continue;
        switch (c.property) {
        case AnimationClip::Property::Position:
        case AnimationClip::Property::Scale:
            c.sum += c.snapshot * weight;
            break;
        case AnimationClip::Property::Rotation:
            AddRotation(c, c.snapshotRotation, weight);
            break;
        case AnimationClip::Property::Active:
            if (c.snapshot.x >= 0.5f)
                c.activeWeight += weight;
            break;
        }
        c.weight += weight;
    }
}

void AnimationPose::Apply() {
    // By index: activation hooks run from here and may rebind this pose.
    for (size_t i = 0; i < _channels.size(); ++i) {
        Channel& c = _channels[i];
        // Nothing was added this frame: the object and the last applied value both stay as they
        // are.
        if (c.weight <= 0)
            continue;
        SceneObject* o = c.target.Get();
        if (!o)
            continue;
        const float rest = 1.0f - c.weight;
        switch (c.property) {
        case AnimationClip::Property::Position:
        case AnimationClip::Property::Scale: {
            const bool position = c.property == AnimationClip::Property::Position;
            // Below full weight the object's present value fills the gap: a sample of 4 at weight
            // 0.25 on an object at 8 gives 1 + 8 * 0.75 = 7. From weight 1 upwards the sum is
            // divided by the weight, giving the plain average.
            Vec3 v = rest > 0 ? c.sum + (position ? o->LocalPosition() : o->LocalScale()) * rest : c.sum / c.weight;
            if (position)
                o->SetLocalPosition(v);
            else
                o->SetLocalScale(v);
            c.applied = v;
            break;
        }
        case AnimationClip::Property::Rotation: {
            if (rest > 0)
                AddRotation(c, o->LocalRotation(), rest);
            o->SetLocalRotation(c.rotation);
            // Read back from the object, so that a snapshot holds the rotation as set and not the
            // raw weighted sum.
            c.appliedRotation = o->LocalRotation();
            break;
        }
        case AnimationClip::Property::Active: {
            // The object's own flag votes with the missing weight. An "on" sample of weight 0.4
            // gives 0.8 against 1 on an inactive object, which stays off; an exact tie turns it
            // on.
            const float total = std::max(c.weight, 1.0f);
            const float on = c.activeWeight + (rest > 0 && o->ActiveSelf() ? rest : 0.0f);
            const bool active = on * 2.0f >= total;
            // Recorded before SetActive, because a hook that rebinds the pose can leave `c`
            // dangling. For the same reason this case ends with `continue` and does not reach the
            // write below the switch.
            c.applied = {active ? 1.0f : 0.0f, 0, 0};
            c.hasApplied = true;
            // Activation runs hooks every time, so the flag is only written when it changes.
            if (o->ActiveSelf() != active)
                o->SetActive(active);
            continue;
        }
        }
        c.hasApplied = true;
    }
}

} // namespace Engine
