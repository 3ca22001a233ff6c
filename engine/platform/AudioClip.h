#pragma once

#include "engine/core/Asset.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// Decoded sound: signed 16-bit samples, channels interleaved. Loaded from WAV or OGG files.
class AudioClip : public Asset {
public:
    static constexpr const char* KIND = "audio";
    const char* Kind() const override { return KIND; }

    int channels = 1;       ///< 1 or 2
    int sampleRate = 44100; ///< samples per second per channel
    std::vector<int16_t> samples;
    /// Seconds of sound.
    float Length() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate) : 0.0f;
    }
    /// The clip's name: the last part of its resource path.
    std::string Name() const {
        const auto slash = Path().rfind('/');
        return slash == std::string::npos ? Path() : Path().substr(slash + 1);
    }
};

} // namespace Engine
