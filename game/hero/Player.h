#pragma once

#include "engine/core/Asset.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Material.h"
#include "game/flow/Movable.h"

namespace Korvel {

/// The hero: part of each level course, launched when the game enters Playing.
class Player : public Movable {
    ENGINE_COMPONENT(Player, Movable)
public:
    bool deltaplane = false;                              ///< the course is flown on a hang-glider
    bool swim = false;                                    ///< the course is swum
    Engine::AssetRef<Engine::TemplateAsset> shield;       ///< the Protection bubble shown around the hero
    Engine::AssetRef<Engine::TemplateAsset> FxInvincible; ///< the fire of the Invincible bonus
    Engine::AssetRef<Engine::TemplateAsset> FxChargeAuto; ///< the aura of the ChargeAuto bonus
    Engine::AssetRef<Engine::TemplateAsset> shieldPouf;   ///< the burst left where the shield breaks
    Engine::AssetRef<Engine::TemplateAsset> helmetPouf;   ///< the burst left where the helmet breaks
    Engine::AssetRef<Engine::Material> FireSkin;          ///< the skin's material under the Invincible bonus

    float slideValue = 0;        ///< the time gauge's value as the hero last took it, 0..1
    bool touchSomething = false; ///< the hero is not driving itself (hit, fallen, won or beaten)

protected:
    /// Registers the hero when its object is named exactly "Player" (copies carry a copy marker, so they never
    /// take over); the base's registry scan is not run.
    void OnCreate() override;
};

} // namespace Korvel
