// Skinned meshes (the characters' models): one that loads is one the renderer can draw and pose.
#include "engine/render/SkinnedMesh.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzSkinnedMesh(const uint8_t* data, size_t size) {
    Prepare();
    Engine::Json doc;
    std::string error;
    if (!Engine::ParseJson(Text(data, size), doc, error))
        return 0;
    const auto mesh = Engine::SkinnedMesh::FromJson(doc, FILE_NAME, error);
    if (mesh)
        FUZZ_CHECK(mesh->Validate(error), "a loaded skinned mesh does not validate");
    else
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a skinned mesh error does not name its file");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzSkinnedMesh(data, size);
}
#endif
