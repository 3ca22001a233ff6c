#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

/// One decoded picture: RGBA, 8 bits per channel, rows top to bottom.
struct VideoFrame {
    /// Seconds from the start of the first pass; a looping clip's later passes go on counting.
    double time = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes
};

/// Opens a video and decodes its pictures on a thread of its own into a short queue that the main thread takes
/// from. Construction returns at once; opening, reading (from a file or over http and https) and decoding all
/// happen on the thread, which waits while the queue is full. Audio is not decoded. Every method is for the main
/// thread; the decoder itself takes care of the one it runs.
class VideoDecoder {
public:
    struct Options {
        bool loop = false;          ///< start again from the beginning at the end of the clip
        int maxSize = 1024;         ///< pictures larger than this many pixels across or down are scaled down
        double networkSeconds = 10; ///< a network read that makes no progress for this long fails the clip
        size_t queueFrames = 4;     ///< pictures decoded ahead at most
    };

    /// `address` has been checked by the caller: a local file path, or an http or https address.
    VideoDecoder(std::string address, Options options);
    /// Stops the thread and waits for it; the thread notices a stop within one network poll.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Asks the thread to stop without waiting for it.
    void RequestStop();
    /// True once the thread has returned (after a stop, an error or the end of a clip that does not loop).
    bool Finished() const { return _shared->finished.load(); }

    /// The time of the oldest queued picture; false when none is queued.
    bool NextTime(double& time) const;
    /// Moves the latest queued picture whose time is at most `time` into `frame` (its old pixels go back to the
    /// decoder for reuse) and drops the older ones; false when no queued picture is due.
    bool TakeUpTo(double time, VideoFrame& frame);
    /// True when no picture will come any more: the end of a clip that does not loop, or an error.
    bool Exhausted() const;
    /// Where the last picture ends (its time plus its duration); meaningful once Exhausted.
    double EndTime() const;
    /// Why the clip failed; empty while it has not.
    std::string Error() const;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable space; ///< the queue has room, or a stop came
        std::deque<VideoFrame> queue;
        std::vector<std::vector<uint8_t>> spare; ///< pixel buffers given back by the main thread
        bool exhausted = false;
        double endTime = 0;
        std::string error;
        std::atomic<bool> stop{false};
        std::atomic<bool> finished{false};
    };
    static void Run(std::shared_ptr<Shared> shared, std::string address, Options options);

    std::shared_ptr<Shared> _shared;
    std::thread _thread;
};

} // namespace Engine
