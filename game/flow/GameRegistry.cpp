// The one place that ties the behaviour base's registry to the game's main types.
#include "game/flow/GameRegistry.h"

#include "engine/core/Scene.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/ZOManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Cam.h"
#include "game/hero/Player.h"

namespace Korvel {
namespace {

template <class T> void FillIfMissing(Engine::Handle<T>& entry, Engine::SceneObject& root) {
    if (!entry)
        entry.Reset(root.GetComponentInChildren<T>(true));
}

} // namespace

void InstallGameRegistryScan() {
    ZOBehaviour::InstallRegistryScan({[] { ZOBehaviour::ZOMANAGER = Tessel::ZOManager::instance; },
                                      [](Engine::SceneObject& root) {
                                          // In this order: the first found of each, in scene order, wins.
                                          FillIfMissing(ZOBehaviour::GAME, root);
                                          FillIfMissing(ZOBehaviour::DATAMANAGER, root);
                                          FillIfMissing(ZOBehaviour::RESOURCESMANAGER, root);
                                          FillIfMissing(ZOBehaviour::PLAYER, root);
                                          FillIfMissing(ZOBehaviour::CAM, root);
                                      }});
}

void ZOBehaviour::Clear(Player* character) {
    PLAYER.Reset(character);
}
void ZOBehaviour::CamClear(Cam* cameraZO) {
    CAM.Reset(cameraZO);
}

} // namespace Korvel
