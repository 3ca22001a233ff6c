#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Random;

/// The text of a version 4 UUID made from 16 bytes: the version and variant bits are set, the rest kept;
/// lower-case, 8-4-4-4-12 hex digits.
std::string UuidFromBytes(std::array<uint8_t, 16> bytes);
/// A new random version 4 UUID drawn from `random`.
std::string RandomUuid(Random& random);
/// Whether `text` is 36 characters of 8-4-4-4-12 hex digits (either case).
bool IsUuid(std::string_view text);

} // namespace Engine
