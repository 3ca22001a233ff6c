#pragma once

#include "engine/core/Behaviour.h"
#include "engine/platform/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class VideoDecoder;
struct VideoFrame;

/// Plays the pictures of a video clip into a texture that a RawImage (or anything else) shows. The clip is a local
/// file or an http or https address; it is opened and decoded off the frame loop, so neither the network nor the
/// decoder ever holds a frame up: while pictures are late the clip waits on the last one. The sound of a clip is not
/// played. A clip that cannot be opened or decoded is logged once and leaves the player stopped.
class VideoPlayer : public Behaviour {
    ENGINE_COMPONENT(VideoPlayer, Behaviour)
public:
    enum class State {
        Stopped,   ///< nothing opened, or stopped
        Preparing, ///< opening, until the first picture is decoded
        Prepared,  ///< the first picture is ready and shown; Play starts the clip
        Playing,
        Paused,
        Ended, ///< a clip that does not loop reached its end; its last picture stays shown
        Failed ///< the address was refused or the clip could not be played; Error says why
    };
    /// Which clock the clip follows.
    enum class Clock {
        Real, ///< frame time whatever the time scale
        Game  ///< game time: stands still while the time scale is 0
    };

    /// A local file path or an http or https address; read by Prepare and Play.
    std::string url;
    /// Start again from the beginning at the end of the clip.
    bool isLooping = true;
    Clock clock = Clock::Real;
    /// Pictures larger than this many pixels across or down are scaled down, keeping their shape.
    int maxSize = 1024;

    VideoPlayer();
    ~VideoPlayer() override;

    /// Whether `url` can be opened: an http or https address (see IsHttpAddress), or a local path with no scheme
    /// in front of it ("name:..." is refused, as are "file:", "ftp:", "data:" and every other), and no control
    /// characters.
    static bool IsPlayableAddress(std::string_view url);

    /// Starts opening `url` and decoding its first pictures; returns at once. IsPrepared turns true on the first
    /// frame whose picture is ready. An address IsPlayableAddress refuses fails here (logged once). Preparing the
    /// address being prepared or played already does nothing.
    void Prepare();
    /// True once the first picture is ready, and while the clip plays, is paused or has ended.
    bool IsPrepared() const;
    /// Plays from where the clip is; prepares first when needed, playing as soon as the first picture is ready;
    /// after the end of the clip, from the beginning again.
    void Play();
    /// Holds the clip on its current picture.
    void Pause();
    /// Stops the clip and lets go of it; the texture keeps its last picture.
    void Stop();
    bool IsPlaying() const { return _state == State::Playing; }
    State GetState() const { return _state; }
    /// Seconds into the clip of the picture shown; later passes of a looping clip go on counting.
    double Time() const { return _shownTime; }
    /// Pictures put into the texture since the clip was prepared.
    long long FramesShown() const { return _framesShown; }
    /// Why the clip failed; empty unless Failed.
    const std::string& Error() const { return _error; }
    /// The pictures, from the first one on; nullptr until a picture was ready. The same texture for every clip
    /// this player plays.
    const std::shared_ptr<Texture>& texture() const { return _texture; }

    void DumpState(Json& out) const override;

protected:
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Open();
    void Fail(const std::string& reason);
    /// Lets go of the decoder: its thread is told to stop and is joined once it has, never waited for here.
    void Release();
    void ReapRetired();
    /// Puts the decoder's latest picture due by `time` into the texture; false when none is due.
    bool ShowUpTo(double time);

    State _state = State::Stopped;
    bool _playWhenReady = false;
    std::string _opened; ///< the address of the current decoder
    std::unique_ptr<VideoDecoder> _decoder;
    std::vector<std::unique_ptr<VideoDecoder>> _retired;
    std::unique_ptr<VideoFrame> _frame; ///< the picture shown, whose pixels are copied into the texture
    std::shared_ptr<Texture> _texture;
    double _clock = 0; ///< seconds played on the clip's time line
    double _shownTime = 0;
    long long _framesShown = 0;
    std::string _error;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::VideoPlayer::Clock, "Real", "Game");
ENGINE_ENUM_NAMES(Engine::VideoPlayer::State, "Stopped", "Preparing", "Prepared", "Playing", "Paused", "Ended",
                  "Failed");
