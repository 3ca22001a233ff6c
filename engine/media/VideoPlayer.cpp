#include "engine/media/VideoPlayer.h"

#include "engine/core/Log.h"
#include "engine/media/VideoDecoder.h"
#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Engine {

ENGINE_REGISTER(VideoPlayer) {
    // Before the behaviours of order 0, so that what shows the pictures finds this frame's picture.
    t.Order(-1)
        .Field("url", &VideoPlayer::url)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("clock", &VideoPlayer::clock)
        .Field("maxSize", &VideoPlayer::maxSize)
        .Method("Prepare", &VideoPlayer::Prepare)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::IsPlayableAddress(std::string_view address) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0)
        return IsHttpAddress(address);
    if (address.empty())
        return false;
    if (std::any_of(address.begin(), address.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7f;
        }))
        return false;
    // Anything that starts like "scheme:" names a protocol, whatever the rest says.
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view head = address.substr(0, colon);
    const bool schemeLike = !head.empty() && std::isalpha(static_cast<unsigned char>(head[0])) &&
                            std::all_of(head.begin(), head.end(), [](char c) {
                                return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                            });
    return !schemeLike;
}

void VideoPlayer::Prepare() {
    ReapRetired();
    if (_decoder && _opened == url && _state != State::Ended)
        return;
    Open();
}

void VideoPlayer::Open() {
    Release();
    _error.clear();
    _clock = 0;
    _shownTime = 0;
    _framesShown = 0;
    _opened = url;
    if (!IsPlayableAddress(url)) {
        Fail("refused: not a file or an http or https address");
        return;
    }
    VideoDecoder::Options options;
    options.loop = isLooping;
    options.maxSize = maxSize;
    _decoder = std::make_unique<VideoDecoder>(url, options);
    _state = State::Preparing;
}

bool VideoPlayer::IsPrepared() const {
    switch (_state) {
    case State::Prepared:
    case State::Playing:
    case State::Paused:
    case State::Ended:
        return true;
    case State::Preparing: {
        // Ready as soon as the decoder has its first picture, whichever of this player and its caller runs first
        // in the frame.
        double first = 0;
        return _decoder && _decoder->NextTime(first);
    }
    default:
        return false;
    }
}

void VideoPlayer::Play() {
    switch (_state) {
    case State::Stopped:
    case State::Failed:
    case State::Ended:
        Open();
        if (_state == State::Failed)
            return;
        _playWhenReady = true;
        return;
    case State::Preparing:
        if (_opened != url) {
            Open();
            if (_state == State::Failed)
                return;
        }
        _playWhenReady = true;
        return;
    case State::Prepared:
    case State::Paused:
        _state = State::Playing;
        return;
    case State::Playing:
        return;
    }
}

void VideoPlayer::Pause() {
    _playWhenReady = false;
    if (_state == State::Playing)
        _state = State::Paused;
}

void VideoPlayer::Stop() {
    Release();
    _playWhenReady = false;
    _state = State::Stopped;
}

void VideoPlayer::Fail(const std::string& reason) {
    Release();
    _playWhenReady = false;
    _state = State::Failed;
    _error = reason;
    Log::Error("[VideoPlayer] cannot play '" + _opened + "': " + reason);
}

void VideoPlayer::Release() {
    if (!_decoder)
        return;
    _decoder->RequestStop();
    _retired.push_back(std::move(_decoder));
}

void VideoPlayer::ReapRetired() {
    std::erase_if(_retired, [](const std::unique_ptr<VideoDecoder>& d) { return d->Finished(); });
}

bool VideoPlayer::ShowUpTo(double time) {
    if (!_frame)
        _frame = std::make_unique<VideoFrame>();
    if (!_decoder->TakeUpTo(time, *_frame))
        return false;
    if (!_texture)
        _texture = std::make_shared<Texture>();
    _texture->width = _frame->width;
    _texture->height = _frame->height;
    // The texture takes the picture's buffer and the old one goes back to the decoder with the next picture.
    std::swap(_texture->pixels, _frame->pixels);
    ++_texture->revision;
    _shownTime = _frame->time;
    ++_framesShown;
    return true;
}

void VideoPlayer::OnFrame() {
    ReapRetired();
    if (!_decoder)
        return;
    if (_state == State::Preparing) {
        if (ShowUpTo(0)) {
            _state = _playWhenReady ? State::Playing : State::Prepared;
            _playWhenReady = false;
            // The first picture shows for the whole of this frame: the clip starts moving from the next one.
            return;
        }
        if (_decoder->Exhausted()) {
            const std::string error = _decoder->Error();
            Fail(error.empty() ? "it has no picture" : error);
        }
        return;
    }
    if (_state != State::Playing)
        return;
    const double step = clock == Clock::Real ? GetTime().RealDeltaTime() : GetTime().DeltaTime();
    const double target = _clock + step;
    double next = 0;
    if (ShowUpTo(target) || _decoder->NextTime(next)) {
        _clock = target;
        return;
    }
    if (!_decoder->Exhausted())
        return; // the decoder is behind: the clip waits on its picture instead of skipping ahead
    if (const std::string error = _decoder->Error(); !error.empty()) {
        Fail(error);
        return;
    }
    _clock = std::min(target, _decoder->EndTime());
    if (target >= _decoder->EndTime()) {
        Release();
        _state = State::Ended;
    }
}

void VideoPlayer::OnDestroyed() {
    Release();
    // The threads notice the stop within one network poll; the scene is going, so it waits for them here.
    _retired.clear();
}

void VideoPlayer::DumpState(Json& out) const {
    out["state"] = EnumNames<State>::NAMES[static_cast<size_t>(_state)];
    out["time"] = _shownTime;
    out["framesShown"] = _framesShown;
    if (_texture)
        out["picture"] = Json::array({_texture->width, _texture->height});
    if (!_error.empty())
        out["error"] = _error;
}

} // namespace Engine
