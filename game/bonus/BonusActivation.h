#pragma once

#include "engine/core/Math.h"
#include "game/bonus/BonusManager.h"

namespace Engine {
class Button;
class Image;
class SceneObject;
} // namespace Engine

namespace Korvel {

/// One bonus button of the pre-level offer: which bonus it sells, its weight in the draw, and its bought look. It
/// takes taps only while a rewarded ad is ready to pay for it.
class BonusActivation : public ZOBehaviour {
    ENGINE_COMPONENT(BonusActivation, ZOBehaviour)
public:
    static constexpr int DEFAULT_CHANCE = 10;

    Engine::Color _greenColor{0, 1, 0, 1}; ///< tint of a bought bonus
    Engine::Handle<Engine::Image> _image;  ///< the button's own image
    BonusManager::Bonus bonus = BonusManager::Bonus::None;
    int chance = DEFAULT_CHANCE;                ///< weight of this button in the offer's draw
    Engine::Handle<Engine::SceneObject> active; ///< the marker shown once the bonus is bought
    Engine::Handle<Engine::Button> _bt;

    /// Shows the button as bought.
    void Activated();
    /// Shows the button as not bought.
    void Reset();

protected:
    void OnCreate() override;
    void OnFrame() override;
};

} // namespace Korvel
