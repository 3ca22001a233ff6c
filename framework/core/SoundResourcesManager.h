#pragma once

#include "engine/platform/AudioClip.h"
#include "foundation/AResourcesManager.h"

#include <map>
#include <string>

namespace Korvel::Tessel {

/// The sound catalogue: every clip of "Sounds/Effects" and of "Sounds/Musics", keyed by its name there, loaded
/// once when the loader is created.
class SoundResourcesManager : public AResourcesManager {
    ENGINE_COMPONENT(SoundResourcesManager, AResourcesManager)
public:
    static constexpr const char* EFFECTS_FOLDER = "Sounds/Effects";
    static constexpr const char* MUSICS_FOLDER = "Sounds/Musics";

    using Clips = std::map<std::string, Engine::AssetRef<Engine::AudioClip>>;
    Clips effects;
    Clips musics;

protected:
    /// The registry set-up, then both folders.
    void OnCreate() override;

private:
    Clips LoadClips(const std::string& folder);
};

} // namespace Korvel::Tessel
