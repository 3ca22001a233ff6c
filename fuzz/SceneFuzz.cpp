// Scene files: a document loads whole or leaves the scene as it was.
#include "engine/core/SceneFile.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzScene(const uint8_t* data, size_t size) {
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    GameWorld world;
    if (!Engine::LoadSceneDocument(world.scene, doc, FILE_NAME, &Content(), false, error)) {
        FUZZ_CHECK(world.scene.Roots().empty(), "a scene that failed to load left objects behind");
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a scene error does not name its file");
    }
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzScene(data, size);
}
#endif
