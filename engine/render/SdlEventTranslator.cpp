/*
 * Turns each SDL event into at most one WindowEvent, passed to the handler before Translate
 * returns. Pointer positions are scaled with the sizes last given to SetSizes, so that must be
 * called before the first pointer event and again after each resize. Between events it remembers
 * the mouse button, the ids of the fingers that are down, and the minimised and focus flags from
 * which Paused() is worked out.
 */
#include "engine/render/SdlEventTranslator.h"

#include <algorithm>

namespace Engine {

// Sizes below 1 are raised to 1, so FromPoints never divides by zero.
void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    _windowWidth = std::max(windowWidth, 1);
    _windowHeight = std::max(windowHeight, 1);
    _drawableWidth = std::max(drawableWidth, 1);
    _drawableHeight = std::max(drawableHeight, 1);
}

// With a window 400 points wide and a drawable 800 pixels wide, x = 100 becomes 100 * 800 / 400 =
// 200.
Vec2 SdlEventTranslator::FromPoints(float x, float y) const {
    return {x * static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth),
            y * static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight)};
}

// Returns the finger's pointer id, or -1 if it is unknown and `create` is false.
int SdlEventTranslator::FingerPointer(SDL_FingerID finger, bool create) {
    if (const auto it = _fingers.find(finger); it != _fingers.end())
        return it->second;
    if (!create)
        return -1;
    // Takes the lowest free id from 1 up, as 0 is the mouse. With 1 and 2 down, lifting 1 lets the
    // next finger have 1 again.
    int id = 1;
    while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == id; }))
        ++id;
    _fingers.emplace(finger, id);
    return id;
}

// Compares Paused() before and after the change, so overlapping causes give one event: minimising
// and then losing focus sends a single Pause, and Resume waits until neither cause holds. The
// flags are stored before the handler runs, so it sees the new state.
void SdlEventTranslator::SetBackground(bool minimised, bool focused, const WindowEventHandler& handler) {
    const bool was = Paused();
    _minimised = minimised;
    _focused = focused;
    if (Paused() != was) {
        WindowEvent e;
        e.type = Paused() ? WindowEvent::Type::Pause : WindowEvent::Type::Resume;
        handler(e);
    }
}

void SdlEventTranslator::Translate(const SDL_Event& event, const WindowEventHandler& handler) {
    WindowEvent e;
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        e.type = WindowEvent::Type::Quit;
        handler(e);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        SetBackground(true, _focused, handler);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        SetBackground(false, _focused, handler);
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            SetBackground(true, _focused, handler);
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetBackground(false, _focused, handler);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetBackground(_minimised, false, handler);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetBackground(_minimised, true, handler);
            return;
        case SDL_WINDOWEVENT_CLOSE:
            e.type = WindowEvent::Type::Quit;
            handler(e);
            return;
        default:
            return;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as synthetic mouse events; the finger events below stand for them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        // Kept because later motion events report `pressed` from it.
        _mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        e.type = _mouseDown ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
        e.pointerId = 0;
        e.position = FromPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        e.pressed = _mouseDown;
        handler(e);
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        e.type = WindowEvent::Type::PointerMove;
        e.pointerId = 0;
        e.position = FromPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        e.pressed = _mouseDown;
        handler(e);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a finger going down gets a new id; a move or lift of an unknown finger is dropped.
        const int id = FingerPointer(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0)
            return;
        e.type = event.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                 : event.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                              : WindowEvent::Type::PointerMove;
        e.pointerId = id;
        // Finger positions are fractions of the window.
        e.position = {event.tfinger.x * static_cast<float>(_drawableWidth),
                      event.tfinger.y * static_cast<float>(_drawableHeight)};
        e.pressed = event.type != SDL_FINGERUP;
        // The id was read above, so the up event still carries it while the entry is already free
        // for reuse.
        if (event.type == SDL_FINGERUP)
            _fingers.erase(event.tfinger.fingerId);
        handler(e);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.type = event.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        e.key = SDL_GetKeyName(event.key.keysym.sym);
        e.repeat = event.key.repeat != 0;
        // Keys for which SDL has no name are dropped.
        if (e.key.empty())
            return;
        handler(e);
        return;
    default:
        return;
    }
}

} // namespace Engine
