// Template files: a template that loads has a root; one that does not says why, naming its file.
#include "engine/core/SceneFile.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzTemplate(const uint8_t* data, size_t size) {
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    GameWorld world;
    const auto loaded = Engine::LoadTemplateDocument(doc, FILE_NAME, &Content(), error);
    if (loaded)
        FUZZ_CHECK(loaded->Root(), "a loaded template has no root");
    else
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a template error does not name its file");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzTemplate(data, size);
}
#endif
