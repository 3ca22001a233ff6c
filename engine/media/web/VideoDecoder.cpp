// The browser build's decoder: the page's own <video> element decodes the clip (muted, as a page may play it
// without a tap) and each new picture it shows is read back through a canvas into the queue that the main thread
// takes from. Nothing runs on a thread of its own, so the queue holds the latest picture only and stopping is
// immediate.
#include "engine/media/VideoDecoder.h"

#include <cstdint>
#include <emscripten.h>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, OpenVideo, (double handle, const char* address, int loop, int maxSize), {
    const source = UTF8ToString(address);
    const entry = {video: document.createElement("video"), canvas: document.createElement("canvas"),
                   maxSize: maxSize, last: -1, passes: 0, error: "", objectUrl: null};
    const video = entry.video;
    video.muted = true;
    video.playsInline = true;
    video.loop = loop !== 0;
    video.preload = "auto";
    video.crossOrigin = "anonymous";
    video.addEventListener("error", function() {
        const e = video.error;
        entry.error = "the browser cannot play it" + (e ? " (" + (e.message || "code " + e.code) + ")" : "");
    });
    if (/^https?:/i.test(source)) {
        video.src = source;
    } else {
        try {
            entry.objectUrl = URL.createObjectURL(new Blob([FS.readFile(source)]));
            video.src = entry.objectUrl;
        } catch (e) {
            entry.error = "cannot read the file";
        }
    }
    if (!entry.error)
        video.play().catch(function() {});
    Module.hdVideos = Module.hdVideos || {};
    Module.hdVideos[handle] = entry;
});

// 1 with the size and time of a picture the element shows that was not read yet, 0 without one, -1 once no
// picture will come any more (the end of a clip that does not loop, or an error).
EM_JS(int, PollVideo, (double handle, int* width, int* height, double* time, double* end), {
    const entry = Module.hdVideos && Module.hdVideos[handle];
    if (!entry || entry.error)
        return -1;
    const video = entry.video;
    const duration = isFinite(video.duration) ? video.duration : 0;
    HEAPF64[end >> 3] = entry.passes * duration + duration;
    if (video.readyState < 2)
        return video.ended ? -1 : 0;
    const now = video.currentTime;
    if (now === entry.last)
        return video.ended && !video.loop ? -1 : 0;
    if (now < entry.last)
        entry.passes += 1;
    entry.last = now;
    const scale = Math.min(1, entry.maxSize / Math.max(video.videoWidth, video.videoHeight, 1));
    const w = Math.max(1, Math.round(video.videoWidth * scale)), h = Math.max(1, Math.round(video.videoHeight * scale));
    entry.canvas.width = w;
    entry.canvas.height = h;
    const context = entry.canvas.getContext("2d", {willReadFrequently: true});
    context.drawImage(video, 0, 0, w, h);
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    HEAPF64[time >> 3] = entry.passes * duration + now;
    return 1;
});

EM_JS(void, CopyVideoPixels, (double handle, uint8_t* pixels), {
    const entry = Module.hdVideos[handle];
    const image = entry.canvas.getContext("2d").getImageData(0, 0, entry.canvas.width, entry.canvas.height);
    HEAPU8.set(image.data, pixels);
});

// Bytes the element's error needs with its terminating zero; copied into `out` when one is given.
EM_JS(int, VideoError, (double handle, char* out, int size), {
    const entry = Module.hdVideos && Module.hdVideos[handle];
    const text = entry ? entry.error : "";
    if (out)
        stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});

EM_JS(void, CloseVideo, (double handle), {
    const entry = Module.hdVideos && Module.hdVideos[handle];
    if (!entry)
        return;
    entry.video.pause();
    entry.video.removeAttribute("src");
    entry.video.load();
    if (entry.objectUrl)
        URL.revokeObjectURL(entry.objectUrl);
    delete Module.hdVideos[handle];
});
// clang-format on

/// The page's name for a decoder's element: the address of its shared state, unique while it lives.
double ElementKey(const void* shared) {
    return static_cast<double>(reinterpret_cast<uintptr_t>(shared));
}

} // namespace

VideoDecoder::VideoDecoder(std::string address, Options options) : _shared(std::make_shared<Shared>()) {
    OpenVideo(ElementKey(_shared.get()), address.c_str(), options.loop ? 1 : 0, options.maxSize);
}

VideoDecoder::~VideoDecoder() {
    RequestStop();
}

void VideoDecoder::RequestStop() {
    if (_shared->finished.exchange(true))
        return;
    CloseVideo(ElementKey(_shared.get()));
}

namespace {

// The element is asked for a new picture whenever the queue is looked at; a picture already queued and not taken
// is replaced by a newer one, as a decoder running ahead would have dropped it. (A template, as the decoder's
// shared state is its own private type.)
template <class Shared> void Pull(Shared& shared) {
    if (shared.finished.load() || shared.exhausted)
        return;
    int width = 0, height = 0;
    double time = 0, end = 0;
    const int polled = PollVideo(ElementKey(&shared), &width, &height, &time, &end);
    shared.endTime = end;
    if (polled < 0) {
        shared.exhausted = true;
        const int size = VideoError(ElementKey(&shared), nullptr, 0);
        shared.error.assign(static_cast<size_t>(size), '\0');
        VideoError(ElementKey(&shared), shared.error.data(), size);
        shared.error.resize(static_cast<size_t>(size - 1));
        return;
    }
    if (polled == 0)
        return;
    VideoFrame frame;
    if (!shared.queue.empty()) {
        frame = std::move(shared.queue.front());
        shared.queue.clear();
    } else if (!shared.spare.empty()) {
        frame.pixels = std::move(shared.spare.back());
        shared.spare.pop_back();
    }
    frame.time = time;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    CopyVideoPixels(ElementKey(&shared), frame.pixels.data());
    shared.queue.push_back(std::move(frame));
}

} // namespace

bool VideoDecoder::NextTime(double& time) const {
    Pull(*_shared);
    if (_shared->queue.empty())
        return false;
    time = _shared->queue.front().time;
    return true;
}

bool VideoDecoder::TakeUpTo(double time, VideoFrame& frame) {
    Pull(*_shared);
    if (_shared->queue.empty() || _shared->queue.front().time > time)
        return false;
    if (!frame.pixels.empty())
        _shared->spare.push_back(std::move(frame.pixels));
    frame = std::move(_shared->queue.front());
    _shared->queue.clear();
    return true;
}

bool VideoDecoder::Exhausted() const {
    Pull(*_shared);
    return _shared->exhausted && _shared->queue.empty();
}

double VideoDecoder::EndTime() const {
    return _shared->endTime;
}

std::string VideoDecoder::Error() const {
    return _shared->error;
}

} // namespace Engine
