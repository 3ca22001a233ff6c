#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class SceneObject;
} // namespace Engine

namespace Korvel {

class Player;

/// A gun: fires a copy of its bullet from its muzzle at a steady cadence, along the hero's heading and a little
/// upwards, whatever the game's state while its object is active. The RamboMode rifle carries one.
class Canon : public ZOBehaviour {
    ENGINE_COMPONENT(Canon, ZOBehaviour)
public:
    static constexpr float BULLET_LIFETIME = 4.0f; ///< seconds of game time from a shot to its bullet's end
    static constexpr float LIFT = 20.0f;           ///< newtons upwards in every shot, for one step

    Engine::AssetRef<Engine::TemplateAsset> bullet; ///< copied for each shot; a rigid body, a collider, "Bullet"
    Engine::Handle<Engine::SceneObject> pointFire;  ///< the muzzle: where the bullets appear
    float cadenceMaxShoot = 0;                      ///< seconds between shots
    float powerShoot = 0;                           ///< newtons along the hero's heading, for one step

    /// Seconds left before the next shot; it fires once this is below 0.
    float CadenceTimeShoot() const { return _cadenceTimeShoot; }
    /// True when the content was found broken at the first run: the gun then never fires.
    bool IsInert() const { return _inert; }

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    /// Logs one error naming the gun and the missing piece and returns false when the gun cannot fire.
    bool CheckContent() const;
    void Shoot(const Player& hero);

    float _cadenceTimeShoot = 0;
    bool _inert = false;
};

} // namespace Korvel
