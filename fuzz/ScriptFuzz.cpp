// Scripts of a headless run: a script that reads is written back as one that reads the same.
#include "app/Script.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzScript(const uint8_t* data, size_t size) {
    Prepare();
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    Script script;
    if (!Script::Parse(doc, FILE_NAME, script, error)) {
        FUZZ_CHECK(script.steps.empty(), "a script that failed to read was changed");
        return 0;
    }
    Script again;
    FUZZ_CHECK(Script::Parse(script.ToJson(), FILE_NAME, again, error), "a written script does not read");
    FUZZ_CHECK(again.ToJson() == script.ToJson(), "a written script reads differently");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzScript(data, size);
}
#endif
