#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnimationController;
class ClipPlayer;
class FollowConstraint;
class LookAtConstraint;

/// Applies the poses of a scene's clip players and animation controllers, moves its follow constraints and turns its
/// look-at constraints, once per frame in the Animate phase: after the physics steps, the per-frame hooks and the
/// waits, before the end-of-frame hooks (Scene.h). Within the phase: tweens first (TweenSystem, which orders itself
/// before this system), then clip players, then controllers, then follow constraints, then look-at constraints, each
/// in the order they were enabled, so that a constraint follows or faces where its targets were posed this frame. The
/// players join while active and enabled; code never calls Add or Remove.
class AnimationSystem : public SceneSystem {
public:
    static constexpr int ORDER = -10;
    explicit AnimationSystem(Scene& scene);
    int SystemOrder() const override { return ORDER; }
    void Animate() override;

    void Add(ClipPlayer& player) { Insert(_players, &player); }
    void Remove(ClipPlayer& player) { Erase(_players, &player); }
    void Add(AnimationController& controller) { Insert(_controllers, &controller); }
    void Remove(AnimationController& controller) { Erase(_controllers, &controller); }
    void Add(LookAtConstraint& constraint) { Insert(_constraints, &constraint); }
    void Remove(LookAtConstraint& constraint) { Erase(_constraints, &constraint); }
    void Add(FollowConstraint& follower) { Insert(_followers, &follower); }
    void Remove(FollowConstraint& follower) { Erase(_followers, &follower); }

    /// Calls the event's method on every behaviour of `animator`'s object that registered it; the first event of a
    /// name that no behaviour answers is logged (once per name in `warned`). False when `animator` was destroyed
    /// by a call, so that the caller stops.
    static bool SendEvent(Behaviour& animator, const AnimationClip::Event& event, std::vector<std::string>& warned);
    /// Logs the warning `text()` unless `key` is already in `warned`; `text` runs only when it is logged.
    template <class F> static void WarnOnce(std::vector<std::string>& warned, std::string_view key, F&& text) {
        for (const std::string& w : warned)
            if (w == key)
                return;
        warned.emplace_back(key);
        Log::Warning(text());
    }
    /// "ClipPlayer on 'Course/Door'", to start log lines.
    static std::string Describe(const Component& component);

private:
    template <class T> static void Insert(std::vector<T*>& list, T* item) {
        for (T* existing : list)
            if (existing == item)
                return;
        list.push_back(item);
    }
    // Entries are emptied rather than erased while a pass runs (a hook may disable a player mid-pass).
    template <class T> void Erase(std::vector<T*>& list, T* item) {
        for (T*& existing : list)
            if (existing == item) {
                existing = nullptr;
                _holes = true;
            }
        if (!_animating)
            Compact();
    }
    void Compact();

    std::vector<ClipPlayer*> _players;
    std::vector<AnimationController*> _controllers;
    std::vector<FollowConstraint*> _followers;
    std::vector<LookAtConstraint*> _constraints;
    Scene& _scene;
    bool _animating = false;
    bool _holes = false;
};

} // namespace Engine
