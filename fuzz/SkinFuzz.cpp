// Skins: a character template loaded, then copied into a live scene as the shop and the hero copy it.
#include "engine/core/SceneFile.h"
#include "fuzz/Harnesses.h"
#include "game/flow/Character.h"

namespace Korvel::Fuzz {

int FuzzSkin(const uint8_t* data, size_t size) {
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    GameWorld world;
    const auto skin = Engine::LoadTemplateDocument(doc, FILE_NAME, &Content(), error);
    if (!skin)
        return 0;
    Engine::SceneObject* copy = world.scene.Instantiate(*skin->Root(), nullptr);
    if (copy && copy->GetComponent<Character>())
        world.scene.Frame(1.0 / 60.0);
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzSkin(data, size);
}
#endif
