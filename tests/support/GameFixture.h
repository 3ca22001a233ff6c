#pragma once

#include "engine/core/SceneFile.h"
#include "engine/core/Services.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/BaseManager.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZOManager.h"
#include "game/GameTypes.h"
#include "support/SceneFixture.h"

#include <string>

namespace TestSupport {

/// A live scene with the game's types registered and its services installed: an in-memory preference store and the
/// resource folders of a test data folder; the shared registries start empty, and they, the global random source,
/// the framework's settings and the services are put back when the test ends.
class GameFixture : public SceneFixture {
public:
    explicit GameFixture(const std::string& contentRoot = HD_TEST_DATA) : resources(contentRoot) {
        Korvel::RegisterGameTypes();
        process.Keep(Engine::Random::Global());
        process.Keep(Korvel::Tessel::FrameworkSettings::Current());
        process.Keep(Korvel::Tessel::ZOConfig::APPLICATION_ID);
        process.Reset([] {
            Korvel::ZOBehaviour::ResetRegistry();
            Korvel::Tessel::BaseManager::ResetShared();
            Korvel::Tessel::ZOManager::ResetInstance();
        });
    }
    ~GameFixture() override { scene.Quit(); }

    /// Loads a scene file of the data folder; fails the test on a load error.
    void LoadScene(const std::string& name) {
        std::string error;
        ASSERT_TRUE(Engine::LoadSceneFile(scene, resources.Root().string() + "/" + name, &resources, false, error))
            << error;
    }

    Engine::MemoryPreferenceStore prefs;
    Engine::Resources resources;
    Engine::ScopedService<Engine::PreferenceStore> prefsService{&prefs};
    Engine::ScopedService<Engine::Resources> resourcesService{&resources};
};

} // namespace TestSupport
