#pragma once

#include "engine/anim/AnimationClip.h"

namespace Engine {

/// The play head of one clip in a clip player or a controller state.
struct ClipPlayback {
    /// Seconds since the clip's start; grows past the length while a looping clip repeats.
    double time = 0;
    /// Playback starts at `time` (a start or a jump): the next advance also passes the events at exactly that time.
    bool fresh = true;

    /// Moves the play head by `delta` seconds (backwards when negative) and calls `onEvent(event)` for each event
    /// passed, in playback order; a clip that does not loop has no events past its end. Returns false as soon as
    /// `onEvent` does (the play head then stays where it was).
    template <class F> bool Advance(const AnimationClip& clip, double delta, bool loop, F&& onEvent) {
        const double from = time, to = time + delta;
        if (delta != 0 || fresh)
            if (!clip.ForEachEventBetween(from, to, fresh, loop, onEvent))
                return false;
        time = to;
        fresh = false;
        return true;
    }

    /// The point of the clip shown at `t` seconds of playback: looping clips repeat (0..length itself is kept, so
    /// that a time set to the length shows the last frame), the others hold their ends.
    static float PointAt(const AnimationClip& clip, double t, bool loop) {
        const double len = clip.length;
        if (t >= 0 && t <= len)
            return static_cast<float>(t);
        if (!loop || len <= 0)
            return static_cast<float>(t < 0 ? 0 : len);
        return static_cast<float>(t - std::floor(t / len) * len);
    }
};

} // namespace Engine
