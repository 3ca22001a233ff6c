// Animation controller graphs, their clips named by resource path.
#include "engine/anim/ControllerGraph.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzGraph(const uint8_t* data, size_t size) {
    Prepare();
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    // Shipped content is passed in so that clip paths in the input can resolve. A graph that
    // parses is not examined further; a refused one must name its file.
    if (!Engine::ControllerGraph::Parse(doc, FILE_NAME, &Content(), error))
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a graph error does not name its file");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzGraph(data, size);
}
#endif
