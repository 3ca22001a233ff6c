#pragma once

#include "engine/input/GestureService.h"
#include "engine/input/InputSystem.h"
#include "support/UiFixture.h"

namespace TestSupport {

/// The UI fixture with the input system in front of it: input goes through the queue and takes effect in the
/// next frame's input phase.
class InputFixture : public UiFixture {
protected:
    Engine::InputSystem& input = scene.System<Engine::InputSystem>();
    Engine::GestureService& gestures = scene.System<Engine::GestureService>();
    Engine::InputQueue& queue = input.Queue();
};

} // namespace TestSupport
