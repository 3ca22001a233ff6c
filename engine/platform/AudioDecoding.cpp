#include "engine/platform/AudioDecoding.h"

#include "engine/platform/VorbisHeaders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// Declarations only here; the implementation is compiled at the end of this file (see there).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Engine {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
/// Room the Vorbis decoder first gets for its tables and state, and the most it may have.
constexpr size_t VORBIS_ARENA_BYTES = 256 * 1024;
constexpr size_t MAX_VORBIS_ARENA_BYTES = 64 * 1024 * 1024;
/// Samples made room for ahead per byte of stream: a generous rate even for quiet, low-quality sound.
constexpr size_t MAX_VORBIS_SAMPLES_PER_BYTE = 64;

uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t U32(std::string_view b, size_t at) {
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

struct Chunk {
    size_t offset;
    size_t size;
};

} // namespace

bool DecodeWav(std::string_view bytes, AudioClip& clip, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return false;
    }
    std::optional<Chunk> format, data;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = "the '" + std::string(id) + "' chunk runs past the end of the file";
            return false;
        }
        if (id == "fmt " && !format)
            format = Chunk{body, size};
        else if (id == "data" && !data)
            data = Chunk{body, size};
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    if (!format || format->size < 16) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }

    uint16_t tag = U16(bytes, format->offset);
    const uint16_t channels = U16(bytes, format->offset + 2);
    const uint32_t sampleRate = U32(bytes, format->offset + 4);
    const uint16_t blockAlign = U16(bytes, format->offset + 12);
    const uint16_t bits = U16(bytes, format->offset + 14);
    // The extensible header names its real encoding in the first two bytes of its sub-format GUID.
    if (tag == FORMAT_EXTENSIBLE && format->size >= 40)
        tag = U16(bytes, format->offset + 24);
    if (tag != FORMAT_PCM || (bits != 8 && bits != 16)) {
        error = "unsupported encoding (format " + std::to_string(tag) + ", " + std::to_string(bits) +
                " bits per sample); only 8- or 16-bit PCM is read";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono or stereo is read";
        return false;
    }
    if (sampleRate == 0 || sampleRate > INT_MAX) {
        error = "invalid sample rate " + std::to_string(sampleRate);
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(channels) * bits / 8;
    if (blockAlign != frameBytes) {
        error = "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    if (data->size % frameBytes != 0) {
        error = "the data chunk ends inside a sample";
        return false;
    }

    const size_t count = data->size / (bits / 8);
    std::vector<int16_t> samples(count);
    const std::string_view pcm = bytes.substr(data->offset, data->size);
    for (size_t i = 0; i < count; ++i)
        samples[i] = bits == 8 ? static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(pcm[i])) - 128) * 256)
                               : static_cast<int16_t>(U16(pcm, i * 2));
    clip.channels = channels;
    clip.sampleRate = static_cast<int>(sampleRate);
    clip.samples = std::move(samples);
    return true;
}

namespace {

/// A decoded value (full scale ±1) as a 16-bit sample, rounded and clipped; 0 for what is not a number.
int16_t ToSample(float value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::lround(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

std::string VorbisError(int code) {
    switch (code) {
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
        return "not an Ogg stream";
    case VORBIS_unexpected_eof:
        return "the stream is cut short";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_bad_packet_type:
        return "not a Vorbis stream, or a damaged one";
    case VORBIS_feature_not_supported:
        return "an old Vorbis encoding (floor 0) that is not read";
    case VORBIS_too_many_channels:
        return "too many channels";
    case VORBIS_outofmem:
        return "out of memory";
    default:
        return "not a valid Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
    }
}

} // namespace

bool DecodeOggVorbis(std::string_view bytes, AudioClip& clip, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return false;
    }
    const std::optional<size_t> comments = CheckVorbisHeaders(bytes, error);
    if (!comments)
        return false;
    if (*comments > MAX_VORBIS_ARENA_BYTES / 2) {
        error = "a comment header too large";
        return false;
    }
    // Every block the decoder takes comes from this buffer, which is ours: on its own heap some of its error paths
    // leave the tables read so far behind. A stream whose tables do not fit is tried again with twice the room. The
    // comments are the first blocks it takes, and they always fit: the decoder does not survive running out of
    // room for them.
    std::vector<char> arena(VORBIS_ARENA_BYTES + *comments);
    int code = 0;
    stb_vorbis* stream = nullptr;
    for (;;) {
        const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        stream = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &code, &alloc);
        if (stream || code != VORBIS_outofmem || arena.size() >= MAX_VORBIS_ARENA_BYTES)
            break;
        arena.assign(arena.size() * 2, 0);
    }
    if (!stream) {
        error = VorbisError(code);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(stream);
        error = std::to_string(info.channels) + " channels; only mono or stereo is read";
        return false;
    }
    if (info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        stb_vorbis_close(stream);
        error = "invalid sample rate " + std::to_string(info.sample_rate);
        return false;
    }
    std::vector<int16_t> samples;
    // The length comes from the last page's header: room is made ahead only for what the bytes could hold.
    const size_t announced = static_cast<size_t>(stb_vorbis_stream_length_in_samples(stream)) * info.channels;
    samples.reserve(std::min(announced, bytes.size() * MAX_VORBIS_SAMPLES_PER_BYTE));
    // The decoder's own conversion to 16 bits overflows an int on the values a damaged stream decodes to: the
    // floats are converted here.
    float buffer[4096];
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(stream, info.channels, buffer, 4096);
        if (frames <= 0)
            break;
        for (size_t i = 0; i < static_cast<size_t>(frames) * info.channels; ++i)
            samples.push_back(ToSample(buffer[i]));
    }
    stb_vorbis_close(stream);
    if (samples.empty()) {
        error = "the stream holds no sound";
        return false;
    }
    clip.channels = info.channels;
    clip.sampleRate = static_cast<int>(info.sample_rate);
    clip.samples = std::move(samples);
    return true;
}

} // namespace Engine

// Debian's stb_vorbis.h carries the decoder's implementation unless STB_VORBIS_HEADER_ONLY is set; it is compiled
// once, here, last, because it leaves one-letter macros (C, L, R) behind. Other files include it header-only.
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
