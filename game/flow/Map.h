#pragma once

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/ZOBehaviour.h"
#include "game/bonus/BonusManager.h"

#include <string>
#include <vector>

namespace Korvel {

/// The root of one level course: its settings, the run's coin count, and the posing of its moving parts and
/// effects at the hero's time position. Built by the game on every return home and destroyed at the next.
class Map : public ZOBehaviour {
    ENGINE_COMPONENT(Map, ZOBehaviour)
public:
    std::vector<Engine::Handle<Engine::ClipPlayer>> anim;                 ///< the course's animated parts
    std::vector<std::string> nameAnim;                                    ///< the clip each entry of `anim` plays
    float valuePositionGauge = 0;                                         ///< the time gauge's value at the start
    Engine::Color colorSky{0.5f, 0.5f, 0.5f, 1};                          ///< sky tint and fog colour
    Engine::AssetRef<Engine::Material> skybox;                            ///< the course's sky material, or none
    std::vector<Engine::Handle<Engine::ParticleSystem>> particleSettings; ///< effects that follow the time position
    Engine::Handle<Engine::AnimationController> door;                     ///< a door, hidden when the course starts
    int nbCoins = 0;                                                      ///< coin balance during the run
    std::vector<BonusManager::Bonus> excludedBonus;                       ///< bonuses never offered on this course

    /// Counts one picked-up coin; the stored balance is written only at the finish.
    void coinsPickup() { ++nbCoins; }
    /// Poses every animated part at the hero's time position; particles run below the end of the range and pause
    /// at its end.
    void PlayAnimation();
    /// Stops every animated part and pauses every particle system.
    void StopAnimation();
    /// Opens the door.
    void doorOpen();

    /// Mid grey: the sky colour that leaves the fog as it was.
    static constexpr Engine::Color NEUTRAL_SKY{0.5f, 0.5f, 0.5f, 1};

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    /// The hero's time position clamped to 0..1; 0 while there is no hero.
    float SlideValue() const;
};

} // namespace Korvel
