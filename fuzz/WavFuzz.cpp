// Sounds through the engine's WAV decoder: a decoded clip is whole frames of one or two channels, a refused one leaves
// the clip as it was.
#include "engine/platform/AudioDecoding.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzWav(const uint8_t* data, size_t size) {
    Prepare();
    Engine::AudioClip clip;
    clip.samples = {7};
    std::string error;
    if (Engine::DecodeWav(Text(data, size), clip, error)) {
        FUZZ_CHECK((clip.channels == 1 || clip.channels == 2) && clip.sampleRate > 0,
                   "a decoded clip's format is out of range");
        FUZZ_CHECK(clip.samples.size() % static_cast<size_t>(clip.channels) == 0, "a decoded clip ends inside a frame");
    } else {
        FUZZ_CHECK(clip.samples.size() == 1 && clip.samples[0] == 7, "a refused sound changed the clip");
        FUZZ_CHECK(!error.empty(), "a refused sound gives no reason");
    }
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzWav(data, size);
}
#endif
