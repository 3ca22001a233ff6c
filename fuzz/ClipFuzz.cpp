// Animation clips: a clip that loads has its keys in time order; one that does not names its file.
#include "engine/anim/AnimationClip.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzClip(const uint8_t* data, size_t size) {
    Prepare();
    Engine::Json doc;
    std::string error;
    // Text that is not JSON passes at once, so the checks below concern the clip reader alone.
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    const auto clip = Engine::AnimationClip::Parse(doc, FILE_NAME, error);
    if (!clip) {
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a clip error does not name its file");
        return 0;
    }
    FUZZ_CHECK(clip->length > 0, "a loaded clip has no length");
    // Neighbours are compared from the second entry on, so lists of none or one pass, and equal
    // times are allowed.
    for (size_t e = 1; e < clip->events.size(); ++e)
        FUZZ_CHECK(clip->events[e - 1].time <= clip->events[e].time, "a clip's events are out of time order");
    for (const Engine::AnimationClip::Curve& curve : clip->curves)
        for (size_t k = 1; k < curve.keys.size(); ++k)
            FUZZ_CHECK(curve.keys[k - 1].time <= curve.keys[k].time, "a curve's keys are out of time order");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
// Compiled only with HD_FUZZ_PROGRAM, because the other harness files define this same symbol and
// would clash if linked into one program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzClip(data, size);
}
#endif
