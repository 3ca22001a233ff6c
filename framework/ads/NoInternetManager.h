#pragma once

#include "framework/core/BaseManager.h"

namespace Korvel::Tessel {

/// The notice shown while the device has no network. Hidden at creation; the home screen asks after every frame
/// and takes it down when it leaves, since nothing else asks. The notice takes no taps: the game plays offline.
class NoInternetManager : public BaseManager {
    ENGINE_COMPONENT(NoInternetManager, BaseManager)
public:
    Engine::Handle<Engine::SceneObject> canvas; ///< the notice; set in the scene

    /// Shows the notice exactly when the device reports no network reachability, hides it otherwise.
    void CheckInternet();
    /// Takes the notice down until the next CheckInternet.
    void Hide();

protected:
    void OnCreate() override;
};

} // namespace Korvel::Tessel
