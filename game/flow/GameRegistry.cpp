// The one place that ties the behaviour base's registry to the game's main types.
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

void ZOBehaviour::FillRegistry() {
    ZOMANAGER = Tessel::ZOManager::instance;
    if (IsInit())
        return;
    for (Engine::SceneObject* root : GetScene().Roots()) {
        FillIfMissing(GAME, *root);
        FillIfMissing(DATAMANAGER, *root);
        FillIfMissing(RESOURCESMANAGER, *root);
        FillIfMissing(PLAYER, *root);
        FillIfMissing(CAM, *root);
        if (IsInit())
            return;
    }
}

void ZOBehaviour::Clear(Player* character) {
    PLAYER.Reset(character);
}
void ZOBehaviour::CamClear(Cam* cameraZO) {
    CAM.Reset(cameraZO);
}

} // namespace Korvel
