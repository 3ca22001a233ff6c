/*
 * Makes and checks UUID text: RandomUuid fills 16 bytes from two 64-bit draws and UuidFromBytes
 * stamps and formats them.
 */
#include "engine/platform/Uuid.h"

#include "engine/platform/Random.h"

#include <cctype>

namespace Engine {

std::string UuidFromBytes(std::array<uint8_t, 16> bytes) {
    // The high half of byte 6 becomes the version digit 4, so 0xFF turns into 0x4F; byte 8 then
    // starts with 8, 9, a or b.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes land at text positions 8, 13, 18 and 23, the ones IsUuid
        // checks.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(DIGITS[bytes[i] >> 4]);
        text.push_back(DIGITS[bytes[i] & 15]);
    }
    return text;
}

std::string RandomUuid(Random& random) {
    std::array<uint8_t, 16> bytes{};
    const uint64_t high = random.Bits(), low = random.Bits();
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(high >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(low >> (8 * i));
    }
    return UuidFromBytes(bytes);
}

bool IsUuid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace Engine
