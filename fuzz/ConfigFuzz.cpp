// The configuration record: it reads whole, and what it writes reads back the same.
#include "framework/core/ZOConfig.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzConfig(const uint8_t* data, size_t size) {
    Prepare();
    std::string error;
    const auto config = Tessel::ZOConfig::Parse(Text(data, size), FILE_NAME, error);
    if (!config) {
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a configuration error does not name its file");
        return 0;
    }
    // The comparison starts from the written form, not the input text, which may differ in spacing
    // or key order and still be valid. The second parse must succeed before its result is read,
    // hence the order of the && below.
    const Engine::Json written = *config;
    const auto again = Tessel::ZOConfig::Parse(Engine::JsonText(written), FILE_NAME, error);
    FUZZ_CHECK(again && Engine::Json(*again) == written, "a written configuration reads differently");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzConfig(data, size);
}
#endif
