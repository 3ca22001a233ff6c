// Course descriptions: a level template built under the game's object as a return home builds it, its course
// posed and stopped as a run does.
#include "engine/core/SceneFile.h"
#include "fuzz/Harnesses.h"
#include "game/flow/Map.h"

namespace Korvel::Fuzz {

int FuzzCourse(const uint8_t* data, size_t size) {
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    GameWorld world;
    const auto level = Engine::LoadTemplateDocument(doc, FILE_NAME, &Content(), error);
    if (!level)
        return 0;
    Engine::SceneObject* owner = world.scene.CreateObject("Game");
    Engine::SceneObject* course = world.scene.Instantiate(*level->Root(), owner);
    const Engine::Handle<Map> map(course ? course->GetComponent<Map>() : nullptr);
    if (!map)
        return 0;
    for (int frame = 0; frame < 3; ++frame) {
        world.scene.Frame(1.0 / 60.0);
        if (map)
            map->PlayAnimation();
    }
    if (map)
        map->StopAnimation();
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzCourse(data, size);
}
#endif
