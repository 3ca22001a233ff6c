#include "framework/core/SoundResourcesManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(SoundResourcesManager) {
    t.Order(-10);
}

void SoundResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    effects = LoadClips(EFFECTS_FOLDER);
    musics = LoadClips(MUSICS_FOLDER);
}

SoundResourcesManager::Clips SoundResourcesManager::LoadClips(const std::string& folder) {
    Clips clips;
    Engine::Resources* resources = Engine::Services::Get<Engine::Resources>();
    for (const auto& [name, clip] : LoadDictionary<Engine::AudioClip>(folder)) {
        // The players share their clips, so each is taken again as the shared asset the catalogue already holds.
        if (auto shared = resources ? resources->Load<Engine::AudioClip>(folder + "/" + name) : nullptr)
            clips[name] = std::move(shared);
    }
    return clips;
}

} // namespace Korvel::Tessel
