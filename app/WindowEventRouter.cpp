#include "app/WindowEventRouter.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/input/InputQueue.h"
#include "engine/input/Key.h"
#include "engine/render/DebugOverlay.h"

namespace Korvel {

void WindowEventRouter::Route(const Engine::WindowEvent& e) {
    using T = Engine::WindowEvent::Type;
    if (_to.overlay && _to.overlay->TakeEvent(e))
        return;
    switch (e.type) {
    case T::PointerDown:
        _down.insert(e.pointerId);
        _to.input.PointerDown(e.pointerId, e.position);
        break;
    case T::PointerMove:
        if (_down.count(e.pointerId))
            _to.input.PointerMove(e.pointerId, e.position);
        break;
    case T::PointerUp:
        // A release whose press the game never saw (it went to the overlay, or ended at a pause) is not the game's.
        if (_down.erase(e.pointerId))
            _to.input.PointerUp(e.pointerId, e.position);
        break;
    case T::KeyDown:
    case T::KeyUp: {
        if (e.type == T::KeyDown && !e.repeat) {
            if (e.key == "F1" && _to.overlay) {
                _to.overlay->SetVisible(!_to.overlay->Visible());
                break;
            }
            if (e.key == "F11" && _to.toggleFullscreen) {
                _to.toggleFullscreen();
                break;
            }
        }
        const Engine::Key key = Engine::KeyFromName(e.key);
        if (key == Engine::Key::None || e.repeat)
            break;
        if (e.type == T::KeyDown)
            _to.input.KeyDown(key);
        else
            _to.input.KeyUp(key);
        break;
    }
    case T::Quit:
        _quit = true;
        break;
    case T::Pause:
        if (_paused)
            break;
        _paused = true;
        for (int pointer : _down)
            _to.input.PointerCancel(pointer);
        _down.clear();
        _to.scene.SetPaused(true);
        // The scene's listener holds the sound too when there is one; the device is held either way.
        if (_to.audio)
            _to.audio->SetPaused(true);
        break;
    case T::Resume:
        if (!_paused)
            break;
        _paused = false;
        _to.scene.SetPaused(false);
        if (_to.audio)
            _to.audio->SetPaused(false);
        break;
    case T::Resize:
        break;
    }
}

} // namespace Korvel
