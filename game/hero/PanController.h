#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"
#include "game/flow/Game.h"

#include <memory>
#include <vector>

namespace Engine {
class PanRecognizer;
}

namespace Korvel {

class Movable;

/// The screen drag: owns the one-finger drag recogniser and hands each of its changes to every Movable of the
/// game, in reference pixels. Set up once, when the game first enters Playing.
class PanController : public ZOBehaviour {
    ENGINE_COMPONENT(PanController, ZOBehaviour)
public:
    /// Takes the receivers afresh from the game's object and below and replaces the drag recogniser.
    void Reset();

    /// The recogniser registered with the gestures; none before the set-up.
    const Engine::PanRecognizer* Pan() const { return _pan.get(); }
    /// How many receivers the set-up took.
    size_t ReceiverCount() const { return _movables.size(); }

protected:
    void OnCreate() override;
    void OnFirstRun() override;
    void OnDestroyed() override;
    void OnDestroyNotQuitting() override;

private:
    void InitPan();
    void OnPan(Engine::PanRecognizer& pan);
    void OnStateChanged(Game::States states);
    void Subscribe();

    std::vector<Engine::Handle<Movable>> _movables;
    std::shared_ptr<Engine::PanRecognizer> _pan;
    Engine::Handle<Game> _subscribed;
};

} // namespace Korvel
