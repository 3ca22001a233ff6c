#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Checks the comment and setup headers of an Ogg Vorbis stream before the decoder reads them. The decoder trusts
/// the lengths and counts they hold: it makes room for what they announce before reading it, and reads on past
/// the end of a packet as if it held zeros, so that a count that lies has it write past its buffer or walk a list
/// it could not make. Every length, count and table they announce must lie inside its packet here, and every
/// codebook must be one the decoder computes without overflowing.
///
/// Returns the bytes the comment header's strings and list take in the decoder's buffer (it does not survive
/// running out of room for them), 0 when the stream does not start as one the decoder reads on from (it refuses
/// those itself), or nullopt with `error` saying what is wrong.
std::optional<size_t> CheckVorbisHeaders(std::string_view bytes, std::string& error);

} // namespace Engine
