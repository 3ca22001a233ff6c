#include "engine/platform/AudioDecoding.h"

#include "TempFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

std::string Chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2)
        out.push_back('\0');
    return out;
}

std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    std::string fmt;
    Put16(fmt, tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    const uint16_t align =
        blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : static_cast<uint16_t>(channels * bits / 8);
    Put32(fmt, rate * align);
    Put16(fmt, align);
    Put16(fmt, bits);
    return fmt;
}

std::string Extensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat) {
    std::string fmt = Format(0xFFFE, channels, rate, bits);
    Put16(fmt, 22);
    Put16(fmt, bits);
    Put32(fmt, channels == 2 ? 3 : 4);
    Put16(fmt, subFormat);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return fmt;
}

std::string Wav(const std::string& chunks) {
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string out;
    for (const int16_t v : values)
        Put16(out, static_cast<uint16_t>(v));
    return out;
}

TEST(WavDecoding, ReadsPcmOf8And16BitsMonoAndStereo) {
    struct Case {
        const char* name;
        std::string file;
        int channels, rate;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"8-bit mono, unsigned around 128",
         Wav(Chunk("fmt ", Format(1, 1, 8000, 8)) + Chunk("data", std::string("\x00\x80\xFF", 3))),
         1,
         8000,
         {-32768, 0, 32512}},
        {"16-bit stereo",
         Wav(Chunk("fmt ", Format(1, 2, 44100, 16)) + Chunk("data", Samples16({1, -1, 32767, -32768}))),
         2,
         44100,
         {1, -1, 32767, -32768}},
        {"extensible header holding PCM",
         Wav(Chunk("fmt ", Extensible(2, 48000, 16, 1)) + Chunk("data", Samples16({5, 6}))),
         2,
         48000,
         {5, 6}},
        {"odd-sized chunk before the data is padded, data before format",
         Wav(Chunk("LIST", "abc") + Chunk("data", Samples16({7})) + Chunk("fmt ", Format(1, 1, 22050, 16))),
         1,
         22050,
         {7}},
    };
    for (const Case& c : cases) {
        Engine::AudioClip clip;
        std::string error;
        ASSERT_TRUE(Engine::DecodeWav(c.file, clip, error)) << c.name << ": " << error;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        EXPECT_EQ(clip.sampleRate, c.rate) << c.name;
        EXPECT_EQ(clip.samples, c.samples) << c.name;
    }
}

TEST(WavDecoding, RejectsWhatItCannotPlayWithAReason) {
    const std::string pcm = Samples16({1, 2, 3, 4});
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    std::string truncated = Wav(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", pcm));
    truncated.resize(truncated.size() - 3);
    const Case cases[] = {
        {"not RIFF", "RIFX....WAVEfmt ", "not a RIFF WAVE file"},
        {"empty", "", "not a RIFF WAVE file"},
        {"float samples", Wav(Chunk("fmt ", Format(3, 1, 8000, 32)) + Chunk("data", pcm)), "format 3, 32 bits"},
        {"24-bit PCM", Wav(Chunk("fmt ", Format(1, 1, 8000, 24)) + Chunk("data", pcm.substr(0, 6))), "24 bits"},
        {"ADPCM", Wav(Chunk("fmt ", Format(2, 1, 8000, 4)) + Chunk("data", pcm)), "format 2"},
        {"extensible float", Wav(Chunk("fmt ", Extensible(2, 8000, 32, 3)) + Chunk("data", pcm)), "format 3"},
        {"three channels", Wav(Chunk("fmt ", Format(1, 3, 8000, 16)) + Chunk("data", pcm.substr(0, 6))), "3 channels"},
        {"zero sample rate", Wav(Chunk("fmt ", Format(1, 1, 0, 16)) + Chunk("data", pcm)), "sample rate"},
        {"block size lies", Wav(Chunk("fmt ", Format(1, 2, 8000, 16, 2)) + Chunk("data", pcm)), "block size"},
        {"data ends inside a frame", Wav(Chunk("fmt ", Format(1, 2, 8000, 16)) + Chunk("data", pcm.substr(0, 6))),
         "inside a sample"},
        {"no format", Wav(Chunk("data", pcm)), "no format chunk"},
        {"no data", Wav(Chunk("fmt ", Format(1, 1, 8000, 16))), "no data chunk"},
        {"cut short", truncated, "runs past the end"},
    };
    for (const Case& c : cases) {
        Engine::AudioClip clip;
        clip.samples = {42};
        std::string error;
        EXPECT_FALSE(Engine::DecodeWav(c.file, clip, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(clip.samples, std::vector<int16_t>{42}) << c.name;
    }
}

TEST(OggDecoding, DecodesAStereoVorbisFileAndRejectsOtherBytes) {
    const std::string ogg = TestSupport::ReadAll(std::filesystem::path(HD_TEST_DATA) / "Tone.ogg");
    Engine::AudioClip clip;
    std::string error;
    ASSERT_TRUE(Engine::DecodeOggVorbis(ogg, clip, error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_NEAR(clip.Length(), 0.25f, 0.01f);
    // The fixture's channels are the same tone in opposite phase.
    const size_t middle = clip.samples.size() / 2 & ~size_t{1};
    EXPECT_NEAR(clip.samples[middle], -clip.samples[middle + 1], 600);

    EXPECT_FALSE(Engine::DecodeOggVorbis("OggS but nothing after", clip, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Engine::DecodeOggVorbis(ogg.substr(0, 60), clip, error));
}

// The decoder makes room for the comment header's strings and list before it reads them: lengths that run past
// the packet are refused before it sees them.
TEST(OggDecoding, ACommentHeaderWhoseLengthsRunPastItsPacketIsRefused) {
    const std::string ogg = TestSupport::ReadAll(std::filesystem::path(HD_TEST_DATA) / "Tone.ogg");
    const size_t packet = ogg.find("\x03vorbis");
    ASSERT_NE(packet, std::string::npos);
    const size_t vendor = packet + 7;
    const size_t count = vendor + 4 + static_cast<uint8_t>(ogg[vendor]);
    const auto with = [&](size_t at, uint32_t value) {
        std::string edited = ogg;
        for (int i = 0; i < 4; ++i)
            edited[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
        return edited;
    };
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"vendor past the packet", with(vendor, 0x7FFFFFFF), "comment header"},
        {"vendor of -1", with(vendor, 0xFFFFFFFF), "comment header"},
        {"more comments than the packet holds", with(count, 1), "comment header"},
        {"a count no memory holds", with(count, 0x294A5294), "comment header"},
        {"cut inside the comment page", ogg.substr(0, packet + 20), "cut short"},
    };
    for (const Case& c : cases) {
        Engine::AudioClip clip;
        std::string error;
        EXPECT_FALSE(Engine::DecodeOggVorbis(c.file, clip, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

/// A Vorbis packet's bits, the lowest bit of each byte first.
class VorbisBits {
public:
    VorbisBits& Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++_bit) {
            if (_bit % 8 == 0)
                bytes.push_back(0);
            bytes.back() = static_cast<char>(bytes.back() | (value >> i & 1) << (_bit % 8));
        }
        return *this;
    }
    std::string bytes;

private:
    int _bit = 0;
};

/// The fixture's first page (its identification header) and a page holding an empty comment header and a setup
/// header of one codebook of `entries` × `dimensions`, each entry's code 1 bit long, its lookup table of type
/// `lookup` holding `values` values of 8 bits. What follows the codebook is missing.
std::string StreamWithCodebook(const std::string& tone, int dimensions, int entries, int lookup, int values) {
    std::string comments("\x03vorbis", 7);
    Put32(comments, 0);
    Put32(comments, 0);
    comments.push_back(1);
    VorbisBits setup;
    setup.bytes = "\x05vorbis";
    setup.Put(0, 8).Put(0x564342, 24).Put(dimensions, 16).Put(entries, 24).Put(0, 2);
    for (int e = 0; e < entries; ++e)
        setup.Put(0, 5);
    setup.Put(lookup, 4).Put(0, 32).Put(0, 32).Put(7, 4).Put(0, 1);
    for (int v = 0; v < values; ++v)
        setup.Put(0x55, 8);
    std::string page = tone.substr(0, 26);
    page[5] = 0;
    page += '\x02';
    page += static_cast<char>(comments.size());
    page += static_cast<char>(setup.bytes.size());
    return tone.substr(0, 58) + page + comments + setup.bytes;
}

// The decoder reads a codebook's lookup table as long as the book says, on past its packet into room made for that
// many values, and sizes the table in ints.
TEST(OggDecoding, ACodebookWhoseTableRunsPastTheSetupHeaderOrCannotBeSizedIsRefused) {
    const std::string ogg = TestSupport::ReadAll(std::filesystem::path(HD_TEST_DATA) / "Tone.ogg");
    struct Case {
        const char* name;
        std::string file;
        const char* reason; ///< part of the error; nullptr: the codebook passes, the missing rest is refused
    };
    const Case cases[] = {
        {"a whole table", StreamWithCodebook(ogg, 2, 2, 2, 4), nullptr},
        {"a table cut short", StreamWithCodebook(ogg, 2, 2, 2, 3), "runs past the setup header"},
        {"a table of 65535 values", StreamWithCodebook(ogg, 65535, 1, 2, 2), "runs past the setup header"},
        {"a lattice whose side's power overflows", StreamWithCodebook(ogg, 65535, 1, 1, 1), "cannot size"},
    };
    for (const Case& c : cases) {
        Engine::AudioClip clip;
        std::string error;
        EXPECT_FALSE(Engine::DecodeOggVorbis(c.file, clip, error)) << c.name;
        if (c.reason)
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        else
            EXPECT_EQ(error.find("codebook"), std::string::npos) << c.name << ": " << error;
    }
}

// Found by the fuzzer; the sanitizer build sees what once went wrong inside the decoder.
TEST(OggDecoding, StreamsThatOnceBrokeTheDecoderAreRefusedOrDecodedAndLeaveNothingBehind) {
    struct Case {
        const char* file;
        const char* reason; ///< part of the error; nullptr: the stream decodes
    };
    const Case cases[] = {
        // The tables read before a fault in the setup header once stayed on the heap (the leak check sees them).
        {"setup-error-leak.ogg", ""},
        // A comment count no packet could hold: the decoder failed to make room for the list and then walked it.
        {"comment-count-past-the-packet.ogg", "comment header"},
        // A codebook of 65535 dimensions: the decoder's size for its lattice overflowed an int.
        {"codebook-power-past-an-int.ogg", "codebook"},
        // Damaged audio decoding to values far past full scale, which the decoder's 16-bit conversion overflowed on.
        {"samples-past-full-scale.ogg", nullptr},
    };
    for (const Case& c : cases) {
        const std::string broken =
            TestSupport::ReadAll(std::filesystem::path(HD_SOURCE_DIR) / "fuzz/crashes/Ogg" / c.file);
        ASSERT_FALSE(broken.empty()) << c.file;
        Engine::AudioClip clip;
        clip.samples = {7};
        std::string error;
        const bool decoded = Engine::DecodeOggVorbis(broken, clip, error);
        if (!c.reason) {
            EXPECT_TRUE(decoded) << c.file << ": " << error;
            EXPECT_EQ(clip.samples.size() % static_cast<size_t>(clip.channels), 0u) << c.file;
            continue;
        }
        EXPECT_FALSE(decoded) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(clip.samples, std::vector<int16_t>{7}) << c.file;
    }
}

} // namespace
