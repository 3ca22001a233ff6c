#include "engine/platform/VorbisHeaders.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Engine {
namespace {

uint32_t LittleEndian32(std::string_view b, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return value;
}

constexpr uint8_t OGG_CONTINUED_PACKET = 1;

struct OggPage {
    uint8_t flag;
    std::string_view segments; ///< the lacing values: a packet goes on while they are 255
    size_t body;               ///< where the page's data starts
    size_t end;                ///< where the next page starts
};

/// The Ogg page at `at`, or nullopt when there is none or its header runs past the end of the bytes (its data may).
std::optional<OggPage> ReadOggPage(std::string_view b, size_t at) {
    if (at > b.size() || b.size() - at < 27 || b.substr(at, 4) != "OggS" || b[at + 4] != 0)
        return std::nullopt;
    const size_t count = static_cast<uint8_t>(b[at + 26]);
    if (b.size() - at - 27 < count)
        return std::nullopt;
    OggPage page{static_cast<uint8_t>(b[at + 5]), b.substr(at + 27, count), at + 27 + count, 0};
    page.end = page.body;
    for (const char lacing : page.segments)
        page.end += static_cast<uint8_t>(lacing);
    return page;
}

/// The stream's packets one after another, as the decoder's setup reads them: a packet runs on over its segments
/// while they are 255 bytes long, into the next page when a page ends, which then says that it continues one.
class OggPackets {
public:
    explicit OggPackets(std::string_view bytes) : _bytes(bytes) {}

    /// The next packet; false with `error` when the bytes or a page end before it does.
    bool Next(std::string& packet, std::string& error) {
        packet.clear();
        bool goesOn = false;
        for (;;) {
            if (!_page || _segment == _page->segments.size()) {
                _page = ReadOggPage(_bytes, _next);
                if (!_page) {
                    error = "the stream is cut short";
                    return false;
                }
                if (_page->segments.empty() || goesOn != ((_page->flag & OGG_CONTINUED_PACKET) != 0)) {
                    error = "a damaged Ogg page";
                    return false;
                }
                _segment = 0;
                _at = _page->body;
                _next = _page->end;
            }
            const size_t size = static_cast<uint8_t>(_page->segments[_segment++]);
            if (_bytes.size() - _at < size) {
                error = "the stream is cut short";
                return false;
            }
            packet.append(_bytes.substr(_at, size));
            _at += size;
            if (size < 255)
                return true;
            goesOn = true;
        }
    }

private:
    std::string_view _bytes;
    std::optional<OggPage> _page;
    size_t _next = 0;    ///< where the page after this one starts
    size_t _segment = 0; ///< the next segment of this page
    size_t _at = 0;      ///< where that segment's bytes start
};

/// A packet's bits as the decoder reads them, the lowest bit of each byte first. Past the end the decoder reads
/// zeros; so does this, and it says so.
class PacketBits {
public:
    explicit PacketBits(std::string_view packet) : _packet(packet) {}

    uint32_t Read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (Left() == 0) {
                _overrun = true;
                return 0;
            }
            value |= static_cast<uint32_t>(static_cast<uint8_t>(_packet[_bit / 8]) >> (_bit % 8) & 1) << i;
            ++_bit;
        }
        return value;
    }
    /// Passes `count` bits; false, passing none, when fewer are left.
    bool Skip(uint64_t count) {
        if (count > Left())
            return false;
        _bit += count;
        return true;
    }
    uint64_t Left() const { return uint64_t{_packet.size()} * 8 - _bit; }
    bool Overrun() const { return _overrun; }

private:
    std::string_view _packet;
    uint64_t _bit = 0;
    bool _overrun = false;
};

/// setup_malloc's rounding: every block the decoder takes from its buffer is a multiple of 8 bytes.
constexpr size_t DecoderBlock(size_t bytes) {
    return (bytes + 7) & ~size_t{7};
}

/// The room the comment header's strings and list take, once each of its lengths is known to lie inside it; 0
/// when it is not a comment header, which the decoder refuses.
std::optional<size_t> CommentRoom(std::string_view packet, std::string& error) {
    if (packet.size() < 7 || packet[0] != 3 || packet.substr(1, 6) != "vorbis")
        return 0;
    size_t read = 7;
    // A length is 4 bytes, and what it counts (bytes, or comments of at least 4 bytes each) follows it.
    const auto length = [&](size_t unit) -> std::optional<size_t> {
        if (packet.size() - read < 4)
            return std::nullopt;
        const size_t n = LittleEndian32(packet, read);
        read += 4;
        if (n > (packet.size() - read) / unit)
            return std::nullopt;
        return n;
    };
    error = "a damaged comment header";
    const std::optional<size_t> vendor = length(1);
    if (!vendor)
        return std::nullopt;
    read += *vendor;
    const std::optional<size_t> count = length(4);
    if (!count)
        return std::nullopt;
    size_t room = DecoderBlock(*vendor + 1) + DecoderBlock(*count * sizeof(char*));
    for (size_t c = 0; c < *count; ++c) {
        const std::optional<size_t> comment = length(1);
        if (!comment)
            return std::nullopt;
        read += *comment;
        room += DecoderBlock(*comment + 1);
    }
    error.clear();
    return room;
}

/// The decoder's lookup1_values, step by step with the same float functions so that it finds the same root, or
/// nullopt where one of its powers would not fit the int it converts it to; -1 where the decoder refuses the book.
std::optional<int> Lookup1Values(int entries, int dimensions) {
    constexpr double INT_END = 2147483648.0;
    int root = static_cast<int>(std::floor(std::exp(std::log(static_cast<float>(entries)) / dimensions)));
    const double above = std::floor(std::pow(static_cast<float>(root) + 1, dimensions));
    if (above >= INT_END)
        return std::nullopt;
    if (static_cast<int>(above) <= entries)
        ++root;
    if (std::pow(static_cast<float>(root) + 1, dimensions) <= entries)
        return -1;
    const double at = std::floor(std::pow(static_cast<float>(root), dimensions));
    if (at >= INT_END)
        return std::nullopt;
    if (static_cast<int>(at) > entries)
        return -1;
    return root;
}

/// Walks the codebooks at the start of the setup header as the decoder reads them, up to where the decoder would
/// refuse the header itself. Its lookup tables are as long as the books say; the decoder reads them on past the
/// packet's end into room it made for that many, and sizes them in ints.
bool CheckCodebooks(std::string_view setup, std::string& error) {
    if (setup.size() < 7 || setup[0] != 5 || setup.substr(1, 6) != "vorbis")
        return true;
    PacketBits bits(setup.substr(7));
    const uint32_t books = bits.Read(8) + 1;
    for (uint32_t book = 0; book < books; ++book) {
        if (bits.Read(24) != 0x564342)
            return true;
        const int dimensions = static_cast<int>(bits.Read(16));
        const int entries = static_cast<int>(bits.Read(24));
        const bool ordered = bits.Read(1) != 0;
        const bool sparse = !ordered && bits.Read(1) != 0;
        if (dimensions == 0 && entries != 0)
            return true;
        if (ordered) {
            int length = static_cast<int>(bits.Read(5)) + 1;
            for (int entry = 0; entry < entries && !bits.Overrun(); ++length) {
                const int run = static_cast<int>(bits.Read(std::bit_width(static_cast<uint32_t>(entries - entry))));
                if (length >= 32 || run > entries - entry)
                    return true;
                entry += run;
            }
        } else {
            for (int entry = 0; entry < entries && !bits.Overrun(); ++entry)
                if ((!sparse || bits.Read(1) != 0) && bits.Read(5) + 1 == 32)
                    return true;
        }
        const uint32_t lookup = bits.Read(4);
        if (lookup > 2)
            return true;
        if (lookup > 0) {
            bits.Read(32); // the smallest value
            bits.Read(32); // the step between values
            const uint32_t valueBits = bits.Read(4) + 1;
            bits.Read(1); // values accumulate along a vector
            int64_t values = int64_t{entries} * dimensions;
            if (lookup == 1) {
                const std::optional<int> found = Lookup1Values(entries, dimensions);
                if (!found) {
                    error = "a codebook the decoder cannot size";
                    return false;
                }
                values = *found;
            }
            if (values <= 0)
                return true;
            if (values > INT_MAX || !bits.Skip(static_cast<uint64_t>(values) * valueBits)) {
                error = "a codebook's table runs past the setup header";
                return false;
            }
        }
        if (bits.Overrun()) {
            error = "the setup header is cut short";
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<size_t> CheckVorbisHeaders(std::string_view bytes, std::string& error) {
    // The decoder reads on only from an identification header alone on the first page.
    const std::optional<OggPage> first = ReadOggPage(bytes, 0);
    if (!first || first->segments.size() != 1 || static_cast<uint8_t>(first->segments[0]) != 30)
        return 0;
    OggPackets packets(bytes);
    std::string identification, comments, setup;
    if (!packets.Next(identification, error) || !packets.Next(comments, error))
        return std::nullopt;
    const std::optional<size_t> room = CommentRoom(comments, error);
    if (!room || !packets.Next(setup, error) || !CheckCodebooks(setup, error))
        return std::nullopt;
    return room;
}

} // namespace Engine
