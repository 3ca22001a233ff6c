#pragma once

#include "engine/render/WindowEvent.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <map>

namespace Engine {

/// Turns the windowing library's events into WindowEvents: mouse and fingers into numbered pointers in drawable
/// pixels, keys into key names, closing into Quit, and minimising (or losing focus, when asked) into one Pause
/// until the window is back. Used by Window; included only inside the render folder and its tests.
class SdlEventTranslator {
public:
    /// `pauseOnFocusLoss`: losing the focus counts as going to the background.
    explicit SdlEventTranslator(bool pauseOnFocusLoss) : _pauseOnFocusLoss(pauseOnFocusLoss) {}

    /// The window's size in points and its drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Translates one event; most events give none, some give one.
    void Translate(const SDL_Event& event, const WindowEventHandler& handler);
    bool Paused() const { return _minimised || (_pauseOnFocusLoss && !_focused); }

private:
    void SetBackground(bool minimised, bool focused, const WindowEventHandler& handler);
    Vec2 FromPoints(float x, float y) const;
    int FingerPointer(SDL_FingerID finger, bool create);

    bool _pauseOnFocusLoss;
    bool _minimised = false;
    bool _focused = true;
    bool _mouseDown = false;
    int _windowWidth = 1, _windowHeight = 1, _drawableWidth = 1, _drawableHeight = 1;
    std::map<SDL_FingerID, int> _fingers; ///< fingers that are down → pointer ids
};

} // namespace Engine
