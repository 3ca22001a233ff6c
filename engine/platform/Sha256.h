#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

using Sha256Digest = std::array<uint8_t, 32>;

/// The SHA-256 digest of `data` (FIPS 180-4).
Sha256Digest Sha256(std::string_view data);
/// HMAC-SHA-256 of `message` under `key` (RFC 2104).
Sha256Digest HmacSha256(std::string_view key, std::string_view message);
/// Lower-case hexadecimal text of a digest.
std::string ToHex(const Sha256Digest& digest);

} // namespace Engine
