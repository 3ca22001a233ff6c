#include "game/hero/PanController.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/GestureService.h"
#include "engine/input/PanRecognizer.h"
#include "game/flow/Movable.h"

namespace Korvel {

ENGINE_REGISTER(PanController) {}

void PanController::OnCreate() {
    ZOBehaviour::OnCreate();
    // The set-up waits for the first run, but the home screen before it must not show markers under the finger.
    GetScene().System<Engine::GestureService>().SetShowTouches(false);
    Subscribe();
}

void PanController::OnFirstRun() {
    // A controller created before the game could be found tries once more.
    Subscribe();
}

void PanController::Subscribe() {
    if (_subscribed || _pan)
        return;
    if (Game* g = game()) {
        g->onStateChanged.Add(this, &PanController::OnStateChanged);
        _subscribed.Reset(g);
    }
}

void PanController::OnStateChanged(Game::States states) {
    if (states != Game::States::Playing)
        return;
    // This runs before the new course's hero launches (it subscribed later, at its first run): the receivers are
    // the hero and its skin as they stand, without the crowd copies that the launch is about to make, and no drag
    // can begin inside the state change, so no hook runs before the launch.
    if (Game* g = _subscribed.Get())
        g->onStateChanged.Remove(this, &PanController::OnStateChanged);
    _subscribed.Reset();
    Reset();
}

void PanController::OnDestroyNotQuitting() {
    if (Game* g = _subscribed.Get())
        g->onStateChanged.Remove(this, &PanController::OnStateChanged);
    _subscribed.Reset();
}

void PanController::OnDestroyed() {
    ZOBehaviour::OnDestroyed();
    if (Engine::GestureService* gestures = GetScene().FindSystem<Engine::GestureService>())
        gestures->RemoveRecognizer(_pan.get());
    _pan.reset();
}

void PanController::Reset() {
    ZOBehaviour::OnCreate();
    _movables.clear();
    if (Game* g = game())
        for (Movable* m : g->Owner()->GetComponentsInChildren<Movable>(true))
            _movables.emplace_back(m);
    Engine::GestureService& gestures = GetScene().System<Engine::GestureService>();
    gestures.SetShowTouches(false);
    InitPan();
}

void PanController::InitPan() {
    Engine::GestureService& gestures = GetScene().System<Engine::GestureService>();
    gestures.RemoveRecognizer(_pan.get());
    _pan = std::make_shared<Engine::PanRecognizer>(0.0f);
    _pan->SetStateHandler([this](Engine::PanRecognizer& pan) { OnPan(pan); });
    gestures.AddRecognizer(_pan);
}

void PanController::OnPan(Engine::PanRecognizer& pan) {
    using State = Engine::GestureRecognizer::State;
    const float scale = ScreenScaleH();
    const float s = scale > 0 ? scale : 1.0f;
    // A copy: a hook may end a run, and with it receivers; those are skipped, not reached through a dead pointer.
    const std::vector<Engine::Handle<Movable>> receivers = _movables;
    for (const Engine::Handle<Movable>& handle : receivers) {
        Movable* m = handle.Get();
        if (!m)
            continue;
        switch (pan.GetState()) {
        case State::Began:
            m->GesturePanDown();
            if ((m = handle.Get()))
                m->GesturePanDown(pan);
            break;
        case State::Executing: {
            const float dx = pan.DeltaX() / s;
            const float dy = pan.DeltaY() / s;
            m->GesturePanDistance(pan.DistanceX() / s, pan.DistanceY() / s);
            if ((m = handle.Get()))
                m->GesturePanDelta(dx, dy);
            if ((m = handle.Get()))
                m->GesturePanDelta(dx, dy, pan);
            if ((m = handle.Get()))
                m->GesturePanDeltaX(dx);
            if ((m = handle.Get()))
                m->GesturePanDeltaX(dx, pan);
            if ((m = handle.Get()))
                m->GesturePanDeltaY(dy);
            if ((m = handle.Get()))
                m->GesturePanDeltaY(dy, pan);
            break;
        }
        case State::Ended:
            m->GesturePanUp();
            if ((m = handle.Get()))
                m->GesturePanUp(pan);
            break;
        default:
            break;
        }
    }
}

} // namespace Korvel
