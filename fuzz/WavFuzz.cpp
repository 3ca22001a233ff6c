// Sounds through the engine's WAV decoder: a decoded clip is whole frames of one or two channels, a refused one leaves
// the clip as it was.
#include "engine/platform/AudioDecoding.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzWav(const uint8_t* data, size_t size) {
    CheckSoundDecoder(Engine::DecodeWav, data, size);
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzWav(data, size);
}
#endif
