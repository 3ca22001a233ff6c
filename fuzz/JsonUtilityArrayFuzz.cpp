// Arrays of records through the wrapper: what reads is written back as text that reads to the same array.
#include "foundation/JsonUtilityArray.h"
#include "framework/core/ZOConfig.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {
namespace {

// The error string, not the size of the result, tells success from failure, because the text [] is
// a valid array that reads as empty. The arrays are compared as JSON values, so T needs no
// equality operator of its own.
template <class T> void RoundTrip(const std::string& text) {
    std::string error;
    const std::vector<T> read = JsonUtilityArray::FromJson<T>(text, &error);
    FUZZ_CHECK(error.empty() || read.empty(), "an array that failed to read is not empty");
    if (!error.empty())
        return;
    std::string again;
    const std::vector<T> reread = JsonUtilityArray::FromJson<T>(JsonUtilityArray::ToJson(read), &again);
    FUZZ_CHECK(again.empty() && Engine::Json(reread) == Engine::Json(read), "a written array reads differently");
}

} // namespace

// One input goes through all four element types, so text that suits one of them also tests how the
// others refuse it.
int FuzzJsonUtilityArray(const uint8_t* data, size_t size) {
    const std::string text(Text(data, size));
    RoundTrip<int>(text);
    RoundTrip<std::string>(text);
    // std::vector<bool> packs its elements and hands out proxies instead of references, so it can
    // take a different path through generic code.
    RoundTrip<bool>(text);
    RoundTrip<Tessel::ZOConfig::Notification>(text);
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzJsonUtilityArray(data, size);
}
#endif
