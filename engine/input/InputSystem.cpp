/*
 * Turns the queued events into key states, typed text and pointer events. ProcessInput clears what
 * belonged to the last frame and works through the batch in order, while held keys and held
 * pointers live on between frames. A pointer event updates the held list first, then goes to the
 * UI, and then to the gestures with the UI's outcome. Handlers called on the way see key states
 * only as far as the batch has got.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/GestureService.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

namespace Engine {

// The systems it feeds are made with it, so that no pointer event finds one missing.
InputSystem::InputSystem(Scene& scene)
    : _ui(scene.System<UiEventSystem>()), _gestures(scene.System<GestureService>()) {}

void InputSystem::ProcessInput() {
    _wentDown.reset();
    _wentUp.reset();
    _text.clear();
    for (const InputEvent& e : _queue.Take()) {
        switch (e.type) {
        case InputEvent::Type::KeyDown: {
            const auto i = static_cast<size_t>(e.key);
            // Down, up and down again within one batch sets both edge bits and leaves the key
            // held.
            if (!_held.test(i))
                _wentDown.set(i);
            _held.set(i);
            break;
        }
        case InputEvent::Type::KeyUp: {
            const auto i = static_cast<size_t>(e.key);
            if (_held.test(i))
                _wentUp.set(i);
            _held.reset(i);
            break;
        }
        case InputEvent::Type::Text:
            _text += e.text;
            break;
        default:
            Pointer(e);
            break;
        }
    }
}

void InputSystem::Pointer(const InputEvent& e) {
    PointerEvent p;
    p.pointerId = e.pointerId;
    p.position = e.position;
    const auto held =
        std::find_if(_pointers.begin(), _pointers.end(), [&](const Held& h) { return h.pointerId == e.pointerId; });
    switch (e.type) {
    case InputEvent::Type::PointerDown:
        p.phase = PointerEvent::Phase::Down;
        // A repeated Down moves the entry instead of doubling it, but is still sent on as a Down.
        if (held != _pointers.end())
            held->position = e.position;
        else
            _pointers.push_back({e.pointerId, e.position});
        break;
    case InputEvent::Type::PointerMove:
        // A hovering mouse is nobody's business.
        if (held == _pointers.end())
            return;
        p.phase = PointerEvent::Phase::Move;
        held->position = e.position;
        break;
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerCancel:
        if (held == _pointers.end())
            return;
        p.phase = e.type == InputEvent::Type::PointerUp ? PointerEvent::Phase::Up : PointerEvent::Phase::Cancel;
        // A cancel is reported where the pointer was last seen; this must be read before the entry
        // is erased.
        if (p.phase == PointerEvent::Phase::Cancel)
            p.position = held->position;
        // Erased before the handlers run, so PointerHeld is already false for this pointer during
        // its Up or Cancel.
        _pointers.erase(held);
        break;
    default:
        return;
    }
    const PointerOutcome outcome = _ui.HandlePointer(p);
    _gestures.HandlePointer(p, outcome);
}

bool InputSystem::PointerHeld(int pointerId) const {
    return std::any_of(_pointers.begin(), _pointers.end(), [&](const Held& h) { return h.pointerId == pointerId; });
}

std::optional<Vec2> InputSystem::PointerPosition(int pointerId) const {
    for (const Held& h : _pointers)
        if (h.pointerId == pointerId)
            return h.position;
    return std::nullopt;
}

} // namespace Engine
