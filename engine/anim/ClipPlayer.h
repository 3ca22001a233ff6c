#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Plays named clips on its object: one clip at a time, by its own clock or posed at a time set from code. A
/// course's moving parts are clip players whose time the level sets from the time gauge every frame, forwards and
/// backwards.
///
/// Timing: a playing clip advances by the frame's game time × `speed` in the AnimationSystem's Animate phase (after
/// the per-frame hooks and the waits, before the end-of-frame hooks; Scene.h) and the object is posed there.
/// SetTime poses the object at once, exactly at the time given, and the next Animate holds that pose instead of
/// advancing; the frame after goes on from there. So code that sets the time every frame (in any hook) drives
/// the clip alone. Play of a clip that was not playing is held the same way: the first frame shows its start.
///
/// Events are called on the behaviours of this player's object (Behaviour::CallMethod) once each time playback
/// passes them, also when one frame passes several; setting the time jumps without calling any.
class ClipPlayer : public Behaviour {
    ENGINE_COMPONENT(ClipPlayer, Behaviour)
public:
    enum class WrapMode {
        Once,         ///< plays to the end, shows the last frame and stops (its time goes back to 0)
        Loop,         ///< starts again from the beginning at the end, forever
        ClampForever, ///< keeps playing on the last frame (its time keeps growing)
    };

    std::vector<AssetRef<AnimationClip>> clips; ///< what it can play, each known by its name
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1;          ///< playback rate; negative plays backwards
    bool playOnStart = false; ///< play the first clip whenever the player is enabled with nothing playing

    /// Plays the clip named `clip` and stops the others; a clip already playing goes on undisturbed. False, with a
    /// warning the first time for each name, when the player has no such clip.
    bool Play(std::string_view clip);
    /// Plays the first clip; false when there is none.
    bool Play();
    /// Stops the clip and rewinds its time to 0; the object keeps its last pose.
    void Stop(std::string_view clip);
    /// Stops every clip.
    void Stop();
    /// Whether that clip (or any clip) is playing; a clip that played once to its end is not.
    bool IsPlaying(std::string_view clip) const;
    bool IsPlaying() const;
    /// The clip's current time in seconds (it grows past the length while a clip loops or clamps), or 0 for an
    /// unknown clip.
    float GetTime(std::string_view clip) const;
    /// Sets the clip's current time in seconds (either way). When it is playing and this player is active and
    /// enabled the object is posed at that time before this returns. Unknown clips warn once and change nothing.
    void SetTime(std::string_view clip, float seconds);
    /// The clip's length in seconds, or 0 for an unknown clip.
    float GetLength(std::string_view clip) const;
    /// The clip named `clip`, or nullptr.
    const AnimationClip* FindClip(std::string_view clip) const;
    /// Adds a clip from code.
    void AddClip(AssetRef<AnimationClip> clip);
    /// Resolves the curves' object paths again (after the object tree below changed).
    void Rebind();

    /// Adds the playing clip and its time.
    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct ClipState {
        const AnimationClip* clip = nullptr;
        ClipPlayback playback;
        bool playing = false;
        bool hold = false;  ///< the next Animate shows `playback.time` without advancing
        bool posed = false; ///< SetTime already posed `playback.time`, so the held Animate need not sample again
        int binding = -1;
    };

    void Animate(float deltaTime);
    ClipState* FindState(std::string_view clip, bool warn);
    const ClipState* FindState(std::string_view clip) const;
    void SyncStates() const;
    void Pose(ClipState& state, double time);
    void Rewind(ClipState& state);

    mutable std::vector<ClipState> _states; ///< one per entry of `clips`, rebuilt when the list changes
    AnimationPose _pose;
    std::vector<std::string> _warned;
    uint32_t _changes = 0; ///< bumped by Play, Stop and SetTime, so an event handler's change is noticed
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::ClipPlayer::WrapMode, "once", "loop", "clampForever");
