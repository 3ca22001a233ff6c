/*
 * Decodes a clip on its own thread and hands the pictures over through a bounded queue. Run lets a
 * Pass open the clip, read packets, drain the codec, scale each picture to RGBA and queue it with
 * its time. A full queue makes that thread wait on `space`; TakeUpTo frees places, returns pixel
 * buffers for reuse and wakes it. The mutex in Shared guards the queue, the spare buffers and the
 * final results. The stop flag ends blocked reads, the wait and the loops.
 */
#include "engine/media/VideoDecoder.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace Engine {
namespace {

// Containers that carry the clips the game plays. The list keeps out the playlist and concatenation formats, which
// would open further addresses of their own choosing.
constexpr const char* FORMATS = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi";
// What a clip may be read through: a local file, or the web and the connections under it. No other protocol can
// be reached from an address, nor from inside a clip.
constexpr const char* FILE_PROTOCOLS = "file";
constexpr const char* WEB_PROTOCOLS = "http,https,tcp,tls";
// Stands in when the stream gives no usable frame rate.
constexpr double DEFAULT_FRAME_SECONDS = 1.0 / 30;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own lines would go to standard error from any thread; they are kept as debug traces, and the player
// logs its one line per clip.
void ForwardAvLog(void* object, int level, const char* format, va_list args) {
    // FFmpeg's level numbers grow as messages matter less, so this keeps errors and worse.
    if (level > AV_LOG_ERROR || !Log::DebugEnabled())
        return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    Log::Debug("[VideoPlayer][ffmpeg] " + text);
}

void RouteAvLogOnce() {
    // A local static is initialised once even if several threads arrive together, and FFmpeg's
    // callback holds for the whole process.
    static const bool routed = (av_log_set_callback(ForwardAvLog), true);
    (void)routed;
}

// These closers let unique_ptr free FFmpeg's objects. Several of the free functions want the
// pointer's address to null it; here that is only the local copy.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

/// The size a picture is delivered at: its own, scaled down to fit `maxSize` both ways, keeping its shape.
void FitSize(int width, int height, int maxSize, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    const int larger = std::max(width, height);
    // A limit of 0 or less means no limit, and a smaller picture is never enlarged.
    if (maxSize <= 0 || larger <= maxSize)
        return;
    const double scale = static_cast<double>(maxSize) / larger;
    // For 1920 by 1080 with a limit of 1280 the scale is 2/3, giving 1280 by 720. The lower bound
    // of 1 keeps a very thin picture from rounding to nothing.
    outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
}

// Only these lower-case beginnings count as web; anything else is opened as a file.
bool IsWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

/// Decodes one clip into `shared`'s queue; returns why it failed, or "" at its end or a stop.
class Pass {
public:
    Pass(std::atomic<bool>& stop, std::mutex& mutex, std::condition_variable& space, std::deque<VideoFrame>& queue,
         std::vector<std::vector<uint8_t>>& spare, const VideoDecoder::Options& options)
        : _stop(stop), _mutex(mutex), _space(space), _queue(queue), _spare(spare), _options(options) {}

    std::string Decode(const std::string& address, double& endTime);

private:
    // FFmpeg calls this during blocking operations; 1 makes it give up, so a stop need not wait
    // for the network.
    static int Interrupt(void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }
    std::string Open(const std::string& address);
    /// Receives every picture the decoder has ready; false on a stop.
    bool Drain(std::string& error);
    bool Deliver(const AVFrame& frame, std::string& error);

    std::atomic<bool>& _stop;
    std::mutex& _mutex;
    std::condition_variable& _space;
    std::deque<VideoFrame>& _queue;
    std::vector<std::vector<uint8_t>>& _spare;
    const VideoDecoder::Options& _options;

    std::unique_ptr<AVFormatContext, FormatCloser> _format;
    std::unique_ptr<AVCodecContext, CodecCloser> _codec;
    std::unique_ptr<AVFrame, FrameCloser> _frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScalerCloser> _scaler;
    int _stream = -1;
    double _timeBase = 0;
    double _frameSeconds = DEFAULT_FRAME_SECONDS;
    double _firstTime = NAN; ///< the clip's first picture, which plays at 0
    double _passStart = 0;   ///< where the current pass starts on the delivered time line
    double _passEnd = 0;     ///< the end of the latest picture of this pass, from the pass's start
    double _lastTime = 0;    ///< the latest picture delivered, on the delivered time line
    int _passFrames = 0;
};

std::string Pass::Open(const std::string& address) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return "out of memory";
    // Set before opening, so that a stop can also end a slow connection attempt.
    format->interrupt_callback.callback = &Pass::Interrupt;
    format->interrupt_callback.opaque = &_stop;
    const bool web = IsWebAddress(address);
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", web ? WEB_PROTOCOLS : FILE_PROTOCOLS, 0);
    av_dict_set(&settings, "format_whitelist", FORMATS, 0);
    // The option is in microseconds: 10 seconds become 10,000,000.
    if (web)
        av_dict_set_int(&settings, "rw_timeout", static_cast<int64_t>(_options.networkSeconds * 1e6), 0);
    // A path is named as a file outright, so that nothing in it ("name:...") reads as a protocol.
    const std::string url = web ? address : "file:" + address;
    // On failure this call frees the context itself, so _format may take ownership only after
    // success. It also leaves unused options in the dictionary, which is freed either way.
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &settings);
    av_dict_free(&settings);
    if (opened < 0)
        return "cannot open it (" + AvError(opened) + ")";
    _format.reset(format);
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0)
        return "cannot read its streams (" + AvError(found) + ")";
    const AVCodec* decoder = nullptr;
    _stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (_stream < 0 || !decoder)
        return "it has no video that can be decoded";
    // The demuxer may skip the other streams' data; Decode still checks the stream of each packet
    // that arrives.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != _stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    AVStream* stream = format->streams[_stream];
    _codec.reset(avcodec_alloc_context3(decoder));
    if (!_codec || avcodec_parameters_to_context(_codec.get(), stream->codecpar) < 0)
        return "cannot set up its decoder";
    _codec->thread_count = 1;
    if (const int ready = avcodec_open2(_codec.get(), decoder, nullptr); ready < 0)
        return "cannot open its decoder (" + AvError(ready) + ")";
    _timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
    // The length of a picture is the inverse of the rate: 25 per second gives 0.04 s. The clamp
    // keeps odd rates between 1/240 s and 1 s.
    if (rate.num > 0 && rate.den > 0)
        _frameSeconds = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240, 1.0);
    return {};
}

// Each packet sent is followed by a Drain, since one packet may yield no picture or several. At
// the end of the file it either finishes or seeks back and goes on with a new pass.
std::string Pass::Decode(const std::string& address, double& endTime) {
    if (!_frame)
        return "out of memory";
    if (std::string error = Open(address); !error.empty())
        return error;
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    if (!packet)
        return "out of memory";
    std::string error;
    while (!_stop.load()) {
        const int read = av_read_frame(_format.get(), packet.get());
        if (read == AVERROR_EOF) {
            // An empty packet tells the codec that the input is over, so it gives out the pictures
            // it still holds back.
            avcodec_send_packet(_codec.get(), nullptr);
            if (!Drain(error))
                return error;
            // Checked in every pass, so a looping clip that yields nothing fails instead of going
            // round forever.
            if (_passFrames == 0)
                return "no picture could be decoded";
            if (!_options.loop) {
                endTime = _passStart + _passEnd;
                return {};
            }
            // The next pass starts where the last picture of this one ends: after a pass of 2 s,
            // its first picture is due at 2 s.
            _passStart += _passEnd;
            _passEnd = 0;
            _passFrames = 0;
            const AVStream* stream = _format->streams[_stream];
            // A stream's stamps need not start at 0, so the seek aims at its own start; the flag
            // picks a key frame at or before it.
            const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            if (const int sought = av_seek_frame(_format.get(), _stream, start, AVSEEK_FLAG_BACKWARD); sought < 0)
                return "cannot go back to its start (" + AvError(sought) + ")";
            // After the empty packet the codec takes no more input until it is flushed, so a loop
            // could not go on without this.
            avcodec_flush_buffers(_codec.get());
            continue;
        }
        // A stop makes the read fail through Interrupt; that is not reported as an error.
        if (read < 0)
            return _stop.load() ? std::string() : "cannot read it (" + AvError(read) + ")";
        if (packet->stream_index != _stream) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(_codec.get(), packet.get());
        av_packet_unref(packet.get());
        // A damaged packet costs its picture only; a clip with nothing decodable fails at its end.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            return "cannot decode it (" + AvError(sent) + ")";
        // Drain is also false on a stop, with `error` still empty, which the caller reads as no
        // failure.
        if (!Drain(error))
            return error;
    }
    return {};
}

bool Pass::Drain(std::string& error) {
    for (;;) {
        const int received = avcodec_receive_frame(_codec.get(), _frame.get());
        // EAGAIN means the codec needs another packet, EOF that it has given out everything.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return !_stop.load();
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0) {
            error = "cannot decode it (" + AvError(received) + ")";
            return false;
        }
        const bool delivered = Deliver(*_frame, error);
        av_frame_unref(_frame.get());
        if (!delivered)
            return false;
    }
}

bool Pass::Deliver(const AVFrame& frame, std::string& error) {
    const int64_t stamp = frame.best_effort_timestamp;
    // NaN marks a picture without a stamp.
    double clipTime = stamp == AV_NOPTS_VALUE ? NAN : static_cast<double>(stamp) * _timeBase;
    if (std::isnan(_firstTime))
        _firstTime = std::isnan(clipTime) ? 0 : clipTime;
    // Times count from the clip's first picture: if that is stamped 1.40 s, one stamped 1.44 s
    // plays at 0.04 s. A picture without a stamp goes where the previous one ends, and an earlier
    // stamp than the first counts as 0.
    const double inPass = std::isnan(clipTime) ? _passEnd : std::max(clipTime - _firstTime, 0.0);
    double time = _passStart + inPass;
    // Pictures are shown in order: a stamp that goes backwards follows the previous picture.
    if (_passFrames > 0 && time <= _lastTime)
        time = _lastTime + _frameSeconds;

    int width = 0, height = 0;
    FitSize(frame.width, frame.height, _options.maxSize, width, height);
    if (width <= 0 || height <= 0) {
        error = "it has a picture without a size";
        return false;
    }
    // The call returns the old scaler if sizes and format are unchanged, or else frees it and
    // makes another. The unique_ptr must therefore let go of it first, or it would be freed twice.
    _scaler.reset(sws_getCachedContext(_scaler.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), width, height, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!_scaler) {
        error = "cannot convert its pictures";
        return false;
    }
    VideoFrame out;
    out.time = time;
    out.width = width;
    out.height = height;
    {
        // Locked only to fetch a buffer; the conversion runs unlocked, so the player can take
        // pictures meanwhile.
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_spare.empty()) {
            out.pixels = std::move(_spare.back());
            _spare.pop_back();
        }
    }
    // Four bytes a pixel with no padding: 1280 by 720 takes 3,686,400 bytes. A reused buffer that
    // is large enough needs no new allocation.
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);

    _lastTime = time;
    // With pictures of 0.04 s, one at 0.96 s into the pass puts its end at 1.00 s.
    _passEnd = std::max(_passEnd, time - _passStart + _frameSeconds);
    ++_passFrames;
    std::unique_lock<std::mutex> lock(_mutex);
    // The picture is converted before the wait, so one more than the queue holds may exist. The
    // stop is part of the condition, since nobody may take pictures any more.
    _space.wait(lock, [&] { return _stop.load() || _queue.size() < _options.queueFrames; });
    if (_stop.load())
        return false;
    _queue.push_back(std::move(out));
    return true;
}

} // namespace

// The thread gets its own share of Shared and copies of the address and options, so it never
// touches the VideoDecoder itself.
VideoDecoder::VideoDecoder(std::string address, Options options) : _shared(std::make_shared<Shared>()) {
    RouteAvLogOnce();
    // With a limit of 0 the wait for space could end only by a stop.
    options.queueFrames = std::max<size_t>(options.queueFrames, 1);
    _thread = std::thread(&VideoDecoder::Run, _shared, std::move(address), options);
}

// The stop must come before the join, or a thread waiting on a full queue would never end. The
// destructor blocks until decoding has wound up.
VideoDecoder::~VideoDecoder() {
    RequestStop();
    if (_thread.joinable())
        _thread.join();
}

void VideoDecoder::RequestStop() {
    {
        // The flag is set under the mutex so that it cannot change between the waiting thread's
        // check and its sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->stop = true;
    }
    _shared->space.notify_all();
}

void VideoDecoder::Run(std::shared_ptr<Shared> shared, std::string address, Options options) {
    double endTime = 0;
    std::string error;
    {
        // The inner scope destroys the Pass, and with it FFmpeg's objects, before the results are
        // published.
        Pass pass(shared->stop, shared->mutex, shared->space, shared->queue, shared->spare, options);
        error = pass.Decode(address, endTime);
    }
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->exhausted = true;
        shared->endTime = endTime;
        // An error that surfaces after a stop is dropped, as it may only be the stop's effect.
        if (!shared->stop.load())
            shared->error = std::move(error);
    }
    // Set last, when the results are in place.
    shared->finished = true;
}

bool VideoDecoder::NextTime(double& time) const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    if (_shared->queue.empty())
        return false;
    time = _shared->queue.front().time;
    return true;
}

// Gives the latest picture due at `time` and skips older ones: with 0.00, 0.04 and 0.08 queued and
// a time of 0.05, it drops the first, returns the second and leaves the third. When nothing is
// due, `frame` stays as it was.
bool VideoDecoder::TakeUpTo(double time, VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    std::deque<VideoFrame>& queue = _shared->queue;
    if (queue.empty() || queue.front().time > time)
        return false;
    VideoFrame due = std::move(queue.front());
    queue.pop_front();
    while (!queue.empty() && queue.front().time <= time) {
        _shared->spare.push_back(std::move(due.pixels));
        due = std::move(queue.front());
        queue.pop_front();
    }
    // The caller's previous picture gives up its buffer here, so passing the same frame each time
    // keeps buffers in circulation.
    if (!frame.pixels.empty())
        _shared->spare.push_back(std::move(frame.pixels));
    frame = std::move(due);
    // Buffers beyond what the queue can hold are dropped, so that a long pause keeps no more than it needs.
    while (_shared->spare.size() > 2)
        _shared->spare.pop_back();
    _shared->space.notify_all();
    return true;
}

// True once no more pictures will be queued; some may still be waiting to be taken.
bool VideoDecoder::Exhausted() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->exhausted;
}

// Run leaves this at 0 when the clip failed or was stopped, so it means something only after a
// normal end.
double VideoDecoder::EndTime() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->endTime;
}

std::string VideoDecoder::Error() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->error;
}

} // namespace Engine
