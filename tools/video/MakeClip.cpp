// Writes a short H.264 clip in MP4 with FFmpeg's encoder libraries, for the video player's tests and the
// cross-promotion box's sample video:
//
//     make-clip OUT.mp4 [--size 96x64] [--frames 20] [--fps 10] [--marker] [--scene runner|blocks]
//
// `--marker` paints the top-left 16 x 16 pixels of picture i in the grey 20 + 10 i, so that a test can tell which
// picture it is looking at. The clip carries its index at the front (fast start), so that it plays while it
// downloads.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// Settings for one clip, filled by main from the command line and checked there before Write uses
// them. The defaults give 20 pictures at 10 a second, so two seconds.
struct Options {
    std::string out;
    int width = 96, height = 64, frames = 20, fps = 10;
    bool marker = false;
    std::string scene = "blocks";
};

struct Rgb {
    uint8_t r, g, b;
};

// Blends from a at t = 0 to b at t = 1, with t clamped so that no channel can leave the byte
// range. Halfway between 140 and 60 gives 100.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A canvas of four bytes a pixel, rows from the top with no padding; Write depends on that layout
// for its stride of width * 4. All bytes start at 255 and Set leaves the fourth alone, so the
// alpha stays opaque.
class Picture {
public:
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}
    // Drops points outside the picture. Fill and Disc do no clipping of their own, so shapes may
    // hang over an edge.
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // The right and lower bounds are exclusive: 0, 0, 16, 16 covers pixels 0 to 15 each way. An
    // empty or reversed range paints nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    // Paints each pixel whose centre, half a pixel in, lies within the radius. The box searched is
    // a pixel larger on each side because the casts cut off fractions.
    void Disc(double cx, double cy, double r, Rgb c) {
        for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                    Set(x, y, c);
    }
    int width, height;
    std::vector<uint8_t> pixels;
};

// Coloured blocks sliding across a grey ground: plain areas that survive compression, for tests.
void DrawBlocks(Picture& p, int i, int frames) {
    // Runs from 0 on the first picture to exactly 1 on the last; a single picture stays at 0
    // instead of dividing by zero.
    const double t = frames > 1 ? static_cast<double>(i) / (frames - 1) : 0;
    p.Fill(0, 0, p.width, p.height, {40, 60, 90});
    p.Fill(0, p.height * 3 / 4, p.width, p.height, {90, 90, 90});
    // The travel leaves out the block's own width, so it ends flush with the right edge: at 96
    // pixels wide, a block of 24 moves from 0 to 72.
    const int x = static_cast<int>(t * (p.width - p.width / 4));
    p.Fill(x, p.height / 2, x + p.width / 4, p.height * 3 / 4, {230, 120, 40});
}

// A runner leaping over rooftops at dusk: the advertised game's sample video.
void DrawRunner(Picture& p, int i, int frames) {
    // Divides by the full count, so t never reaches 1: the last of 20 pictures has 0.95.
    const double t = static_cast<double>(i) / frames;
    const Rgb top{255, 140, 90}, bottom{120, 60, 140};
    for (int y = 0; y < p.height; ++y)
        p.Fill(0, y, p.width, y + 1, Mix(top, bottom, static_cast<double>(y) / p.height));
    p.Disc(p.width * 0.78, p.height * 0.32, p.height * 0.16, {255, 230, 150});
    const double scroll = t * p.width;
    const int roofs = 6;
    for (int k = -1; k <= roofs; ++k) {
        // Roofs slide left by up to one roof width, a quarter of the picture, then snap back. The
        // height below adds the number of roofs already passed, so the snap is not seen: roof 1
        // starts with (7 + 3) % 3 = 1, and after one width roof 0 takes over its place with (3 +
        // 1) % 3 = 1.
        const double left = k * (p.width / 4.0) - std::fmod(scroll, p.width / 4.0);
        const int h =
            static_cast<int>(p.height * (0.30 + 0.12 * ((k * 7 + 3 + static_cast<int>(scroll / (p.width / 4.0))) % 3)));
        p.Fill(static_cast<int>(left), p.height - h, static_cast<int>(left + p.width / 4.0 - 6), p.height,
               {40, 30, 70});
        // Windows repeat every 14 pixels, inset from the roof's edges. Small pictures may have
        // none: at 80 wide a roof spans 20, and the first window at 8 is already past the limit of
        // 4.
        for (int wy = p.height - h + 8; wy < p.height - 6; wy += 14)
            for (double wx = left + 8; wx < left + p.width / 4.0 - 16; wx += 14)
                p.Fill(static_cast<int>(wx), wy, static_cast<int>(wx) + 5, wy + 6, {255, 210, 110});
    }
    // The absolute sine makes three hops over the clip, highest at t = 1/6, 1/2 and 5/6. The
    // height is subtracted from cy because y grows downwards.
    const double jump = std::fabs(std::sin(t * 3.14159265 * 3));
    const double u = p.height * 0.024; // the runner's unit
    const double cx = p.width * 0.3, cy = p.height * 0.46 - jump * p.height * 0.14;
    const Rgb body{250, 250, 255}, scarf{255, 90, 80};
    p.Disc(cx, cy - 6.5 * u, 3 * u, body);
    p.Fill(static_cast<int>(cx - 2 * u), static_cast<int>(cy - 3.5 * u), static_cast<int>(cx + 2 * u),
           static_cast<int>(cy + 4 * u), body);
    p.Fill(static_cast<int>(cx - 6 * u), static_cast<int>(cy - 3.5 * u), static_cast<int>(cx + 2 * u),
           static_cast<int>(cy - 2 * u), scarf);
    // Six full swings, two for each hop. Arms take the opposite sign to legs, so the limbs of one
    // side move against each other.
    const double swing = std::sin(t * 3.14159265 * 12);
    for (int side = -1; side <= 1; side += 2) {
        for (int s = 0; s < 10; ++s) {
            const double f = s / 10.0;
            p.Disc(cx + side * swing * 3.5 * u * f, cy + 4 * u + f * 6 * u, 1.2 * u, body); // legs
            p.Disc(cx - side * swing * 3 * u * f, cy - 2.5 * u + f * 4.5 * u, 1 * u, body); // arms
        }
    }
}

// Always returns false, so that a caller can report and give up in one statement. A code of 0
// prints no library message.
bool Fail(const char* what, int code = 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code)
        av_strerror(code, text, sizeof text);
    std::fprintf(stderr, "make-clip: %s %s\n", what, text);
    return false;
}

// Sends one picture and writes whatever packets are ready, which may be none, since the encoder
// can hold pictures back. A null frame marks the end and drains the rest.
bool Encode(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, const AVFrame* frame) {
    if (const int r = avcodec_send_frame(codec, frame); r < 0)
        return Fail("cannot encode a picture:", r);
    AVPacket* packet = av_packet_alloc();
    for (;;) {
        const int r = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another picture first, EOF that it is fully drained;
        // neither is an error.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0)
            return Fail("cannot encode a picture:", r);
        // Each picture lasts one tick of the frame rate; without it the container's edit list ends before the last.
        if (packet->duration == 0)
            packet->duration = 1;
        // The encoder counts in pictures, but the muxer may choose a finer stream time base when
        // the header is written, so the times must be converted for each packet.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it.
        if (const int w = av_interleaved_write_frame(format, packet); w < 0)
            return Fail("cannot write the clip:", w);
    }
    av_packet_free(&packet);
    return true;
}

// The order matters: open the encoder, copy its parameters to the stream, write the header, send
// the pictures, drain the encoder, then write the trailer.
bool Write(const Options& o) {
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", o.out.c_str()) < 0)
        return Fail("no mp4 writer");
    format->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return Fail("no H.264 encoder");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = o.width;
    codec->height = o.height;
    // One tick is one picture, so the picture number serves as its timestamp: at 10 fps, picture
    // 15 shows at 1.5 seconds.
    codec->time_base = {1, o.fps};
    codec->framerate = {o.fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = o.frames;
    codec->thread_count = 1;
    // MP4 keeps the H.264 parameter sets in its header rather than in the stream. The flag must be
    // set before the encoder opens, which then produces them for the parameter copy below.
    codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "medium", 0);
    // A lower value loses less detail, which helps keep marker greys only 10 apart distinct.
    av_opt_set(codec->priv_data, "crf", o.marker ? "10" : "20", 0);
    if (const int r = avcodec_open2(codec, encoder, nullptr); r < 0)
        return Fail("cannot open the encoder:", r);
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    if (const int r = avio_open(&format->pb, o.out.c_str(), AVIO_FLAG_WRITE); r < 0)
        return Fail("cannot create the file:", r);
    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    if (const int r = avformat_write_header(format, &muxing); r < 0)
        return Fail("cannot write the header:", r);
    av_dict_free(&muxing);

    // Both sizes are equal, so this only converts colours. YUV420P halves the chroma planes each
    // way, hence the even sizes main asks for.
    SwsContext* scaler = sws_getContext(o.width, o.height, AV_PIX_FMT_RGBA, o.width, o.height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = o.width;
    frame->height = o.height;
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < o.frames; ++i) {
        Picture p(o.width, o.height);
        if (o.scene == "runner")
            DrawRunner(p, i, o.frames);
        else
            DrawBlocks(p, i, o.frames);
        if (o.marker) {
            // Picture 3 gets 50. From picture 24 on the grey stays at 255, so the marker no longer
            // tells those apart.
            const auto grey = static_cast<uint8_t>(std::min(20 + 10 * i, 255));
            p.Fill(0, 0, 16, 16, {grey, grey, grey});
        }
        // The encoder may still refer to the previous picture's buffer; this gives the frame its
        // own copy if so, before sws_scale overwrites it.
        av_frame_make_writable(frame);
        const uint8_t* source[4] = {p.pixels.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {o.width * 4, 0, 0, 0};
        sws_scale(scaler, source, strides, 0, o.height, frame->data, frame->linesize);
        frame->pts = i;
        if (!Encode(codec, format, stream, frame))
            return false;
    }
    // Without this drain, pictures still held in the encoder would be missing from the end of the
    // clip.
    if (!Encode(codec, format, stream, nullptr))
        return false;
    // The index is complete only now, and fast start moves it to the front during this call, so
    // the file must stay open until it returns.
    av_write_trailer(format);
    avio_closep(&format->pb);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        // A size that does not parse falls through to the usage message, as does an option whose
        // value is missing.
        if (a == "--size" && more && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {
        } else if (a == "--frames" && more) {
            o.frames = std::atoi(argv[++i]);
        } else if (a == "--fps" && more) {
            o.fps = std::atoi(argv[++i]);
        } else if (a == "--scene" && more) {
            o.scene = argv[++i];
        } else if (a == "--marker") {
            o.marker = true;
        } else if (o.out.empty() && a[0] != '-') {
            o.out = a;
        } else {
            std::fprintf(stderr, "usage: make-clip OUT.mp4 [--size WxH] [--frames N] [--fps N] [--marker] "
                                 "[--scene blocks|runner]\n");
            return 2;
        }
    }
    // Also catches values that are not numbers, since atoi turns them into 0. The minimum of 16
    // leaves room for the marker.
    if (o.out.empty() || o.width < 16 || o.height < 16 || o.width % 2 || o.height % 2 || o.frames < 1 || o.fps < 1 ||
        (o.scene != "blocks" && o.scene != "runner")) {
        std::fprintf(stderr, "make-clip: an output file, an even size of 16 or more, frames and fps of 1 or more, "
                             "and a scene of blocks or runner\n");
        return 2;
    }
    // Exit code 1 means the encoding or writing failed; 2 is kept for bad arguments.
    return Write(o) ? 0 : 1;
}
