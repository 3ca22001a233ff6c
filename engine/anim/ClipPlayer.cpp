/*
 * Keeps one play state per entry of the clip list and, each frame, advances the playing clip,
 * sends the events it passes and poses the object. Lookups first bring the states in line with the
 * list, which other code can edit directly. Play and SetTime put a state on hold, so that the next
 * Animate shows its time without moving on. They and Stop also raise a change counter, by which
 * Animate notices that an event handler stepped in.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

namespace Engine {

ENGINE_REGISTER(ClipPlayer) {
    t.Field("clips", &ClipPlayer::clips)
        .Field("wrapMode", &ClipPlayer::wrapMode)
        .Field("speed", &ClipPlayer::speed)
        .Field("playOnStart", &ClipPlayer::playOnStart);
}

// Compares clip addresses position by position, so reordering counts as an edit. A rebuild
// replaces the vector, so ClipState pointers must not be kept across an edit of `clips`.
void ClipPlayer::SyncStates() const {
    bool same = _states.size() == clips.size();
    for (size_t i = 0; same && i < clips.size(); ++i)
        same = _states[i].clip == clips[i].get();
    if (same)
        return;
    // The list was edited: keep the state of every clip that is still there.
    std::vector<ClipState> states(clips.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        states[i].clip = clips[i].get();
        for (const ClipState& old : _states)
            if (old.clip && old.clip == states[i].clip) {
                // The copied binding index stays valid because _pose is not cleared here. If A, B
                // becomes B, C while B plays, B goes on at its time and C starts with a blank
                // state.
                states[i] = old;
                break;
            }
    }
    _states = std::move(states);
}

// Empty entries are skipped, and the first of several clips with the same name wins.
const ClipPlayer::ClipState* ClipPlayer::FindState(std::string_view clip) const {
    SyncStates();
    for (const ClipState& s : _states)
        if (s.clip && s.clip->name == clip)
            return &s;
    return nullptr;
}

ClipPlayer::ClipState* ClipPlayer::FindState(std::string_view clip, bool warn) {
    auto* s = const_cast<ClipState*>(static_cast<const ClipPlayer*>(this)->FindState(clip));
    if (!s && warn)
        AnimationSystem::WarnOnce(_warned, clip, [&] {
            return AnimationSystem::Describe(*this) + ": no clip named '" + std::string(clip) + "'";
        });
    return s;
}

const AnimationClip* ClipPlayer::FindClip(std::string_view clip) const {
    const ClipState* s = FindState(clip);
    return s ? s->clip : nullptr;
}

void ClipPlayer::AddClip(AssetRef<AnimationClip> clip) {
    if (clip)
        clips.push_back(std::move(clip));
}

// Leaves `binding` alone, so playing the clip again does not resolve its paths anew.
void ClipPlayer::Rewind(ClipState& state) {
    state.playing = false;
    state.hold = false;
    state.playback = {};
}

// Playing the sole running clip again leaves _changes alone, so an event handler may do so without
// cutting short the Animate that called it.
bool ClipPlayer::Play(std::string_view clip) {
    ClipState* s = FindState(clip, true);
    if (!s)
        return false;
    for (ClipState& other : _states)
        if (&other != s && other.playing) {
            Rewind(other);
            ++_changes;
        }
    // The time is not reset: a SetTime made while the clip was stopped decides where it starts.
    if (!s->playing) {
        s->playing = true;
        s->hold = true;
        s->posed = false;
        s->playback.fresh = true;
        ++_changes;
    }
    return true;
}

// An empty list or an empty first entry returns false without a warning.
bool ClipPlayer::Play() {
    SyncStates();
    return !_states.empty() && _states.front().clip && Play(_states.front().clip->name);
}

void ClipPlayer::Stop(std::string_view clip) {
    if (ClipState* s = FindState(clip, true)) {
        Rewind(*s);
        ++_changes;
    }
}

void ClipPlayer::Stop() {
    SyncStates();
    for (ClipState& s : _states)
        Rewind(s);
    ++_changes;
}

bool ClipPlayer::IsPlaying(std::string_view clip) const {
    const ClipState* s = FindState(clip);
    return s && s->playing;
}

bool ClipPlayer::IsPlaying() const {
    SyncStates();
    for (const ClipState& s : _states)
        if (s.playing)
            return true;
    return false;
}

float ClipPlayer::GetTime(std::string_view clip) const {
    const ClipState* s = FindState(clip);
    return s ? static_cast<float>(s->playback.time) : 0.0f;
}

float ClipPlayer::GetLength(std::string_view clip) const {
    const ClipState* s = FindState(clip);
    return s ? s->clip->length : 0.0f;
}

void ClipPlayer::SetTime(std::string_view clip, float seconds) {
    ClipState* s = FindState(clip, true);
    if (!s)
        return;
    // Stored as given, even outside the clip; PointAt maps it into range when posing. `fresh`
    // makes the first advance from here also send events at exactly this time.
    s->playback.time = seconds;
    s->playback.fresh = true;
    s->hold = true;
    s->posed = false;
    ++_changes;
    if (s->playing && IsActiveAndEnabled()) {
        Pose(*s, seconds);
        s->posed = true;
    }
}

// Clearing the pose makes every stored index stale, so all are reset and Pose binds again when
// next needed.
void ClipPlayer::Rebind() {
    _pose.Clear();
    for (ClipState& s : _states)
        s.binding = -1;
}

void ClipPlayer::Pose(ClipState& state, double time) {
    if (state.binding < 0)
        state.binding = _pose.Bind(*Owner(), *state.clip, AnimationSystem::Describe(*this));
    _pose.Begin();
    // A single clip at full weight leaves no share for the object's own values, so they are
    // replaced outright.
    _pose.Add(state.binding, ClipPlayback::PointAt(*state.clip, time, wrapMode == WrapMode::Loop), 1.0f);
    _pose.Apply();
}

void ClipPlayer::Animate(float deltaTime) {
    SyncStates();
    ClipState* playing = nullptr;
    for (ClipState& s : _states)
        if (s.playing)
            playing = &s;
    if (!playing)
        return;
    const size_t index = static_cast<size_t>(playing - _states.data());
    const AnimationClip& clip = *playing->clip;
    const bool loop = wrapMode == WrapMode::Loop;
    bool posed = false;
    // A held frame sends no events. If SetTime has already posed the object, sampling is skipped
    // too.
    if (playing->hold) {
        playing->hold = false;
        posed = playing->posed;
    } else {
        // An event handler may destroy this player, or play, stop or set the time: either ends this frame's work.
        const Handle<ClipPlayer> self(this);
        const uint32_t changes = _changes;
        // A negative speed gives a negative step: 0.02 s at speed -1 takes the time from 1.0 to
        // 0.98. When the callback returns false, the play head stays where it was.
        const bool goOn = playing->playback.Advance(
            clip, static_cast<double>(deltaTime) * speed, loop, [&](const AnimationClip::Event& e) {
                return AnimationSystem::SendEvent(*this, e, _warned) && _changes == changes;
            });
        // _changes is a member, so it is read last, once the player is known to exist.
        if (!goOn || !self || _changes != changes)
            return;
    }
    ClipState& state = _states[index];
    state.posed = false;
    const double t = state.playback.time;
    // The end depends on direction: with length 2, playing forwards to 2.01 poses at exactly 2 and
    // rewinds. Played backwards from time 0, a clip ends on its first Animate, so its time must be
    // set first. Held frames are checked as well.
    if (wrapMode == WrapMode::Once && (speed >= 0 ? t >= clip.length : t <= 0)) {
        if (!posed)
            Pose(state, speed >= 0 ? clip.length : 0.0);
        Rewind(state);
        return;
    }
    if (!posed)
        Pose(state, t);
}

void ClipPlayer::OnEnable() {
    GetScene().System<AnimationSystem>().Add(*this);
    // Disabling leaves the states untouched, so a clip that was playing resumes at its time and
    // the first clip is not started over it.
    if (playOnStart && !IsPlaying())
        Play();
}

void ClipPlayer::OnDisable() {
    if (auto* system = GetScene().FindSystem<AnimationSystem>())
        system->Remove(*this);
}

void ClipPlayer::DumpState(Json& out) const {
    SyncStates();
    for (const ClipState& s : _states)
        if (s.playing) {
            out["playing"] = s.clip->name;
            out["time"] = s.playback.time;
            return;
        }
    // Writes an explicit null, so that "playing" is present either way; "time" is given only for a
    // playing clip.
    out["playing"] = nullptr;
}

} // namespace Engine
