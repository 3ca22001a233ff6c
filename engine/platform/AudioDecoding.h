#pragma once

#include "engine/platform/AudioClip.h"

#include <string>
#include <string_view>

namespace Engine {

/// Decodes a WAV file held in memory into `clip` (samples, channels, sample rate). Only uncompressed PCM of 8 or
/// 16 bits, mono or stereo, is accepted (in the plain or the extensible header); anything else fails with
/// `error` saying what the file holds. `clip` is untouched on failure.
bool DecodeWav(std::string_view bytes, AudioClip& clip, std::string& error);

/// Decodes an Ogg Vorbis stream held in memory, mono or stereo, into `clip`; false with `error` otherwise.
bool DecodeOggVorbis(std::string_view bytes, AudioClip& clip, std::string& error);

} // namespace Engine
