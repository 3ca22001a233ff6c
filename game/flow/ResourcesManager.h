#pragma once

#include "engine/core/SceneFile.h"
#include "foundation/AResourcesManager.h"

#include <vector>

namespace Korvel {

class Character;

/// The catalogue of content: the playable characters (from "Skins/Skin0", "Skins/Skin1", ...) and the level
/// templates set in the scene; answers which course to build and which character to wear or unlock.
class ResourcesManager : public AResourcesManager {
    ENGINE_COMPONENT(ResourcesManager, AResourcesManager)
public:
    /// Every playable character in catalogue order; the first is selected and unlocked by default. The entries
    /// live on the templates the catalogue keeps loaded.
    std::vector<Character*> characters;
    /// The level templates in order; set in the scene. Each template's root carries a Map.
    std::vector<Engine::AssetRef<Engine::TemplateAsset>> maps3Upgrade;

    /// The template for the stored level: levels 1..N in list order, then a random one at every call.
    Engine::TemplateAsset* GetMap();
    /// The selected character, or the first when the stored label matches none.
    Character* GetCharacter();
    /// The first character not unlocked, or nullptr.
    Character* GetCharacterFirstLock();
    /// A random character among those not unlocked, or nullptr.
    Character* GetCharacterRandomLock();

protected:
    void OnCreate() override;

private:
    std::vector<Engine::AssetRef<Engine::TemplateAsset>> _maps;
};

} // namespace Korvel
