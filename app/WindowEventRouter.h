#pragma once

#include "engine/render/WindowEvent.h"

#include <functional>
#include <set>

namespace Engine {
class AudioDevice;
class DebugOverlay;
class InputQueue;
class Scene;
} // namespace Engine

namespace Korvel {

/// Sends a window's events where they belong: F1 shows or hides the debug overlay and F11 switches to the whole
/// screen; the overlay takes the pointer over its window; the rest of the pointer (the mouse acts as one finger)
/// and the keys go to the scene's input. The window going to the background (minimised, or without focus where
/// that counts) pauses the scene and holds the sound, and the presses under way end without a click, until it
/// comes back; closing it asks the run to end.
class WindowEventRouter {
public:
    struct Targets {
        Engine::InputQueue& input;
        Engine::Scene& scene;
        Engine::AudioDevice* audio = nullptr;    ///< held while in the background; none: no sound to hold
        Engine::DebugOverlay* overlay = nullptr; ///< none where nothing is drawn
        std::function<void()> toggleFullscreen;  ///< none where there is no window to switch
    };

    explicit WindowEventRouter(Targets targets) : _to(std::move(targets)) {}

    void Route(const Engine::WindowEvent& event);
    /// The player closed the window or the system asked the program to end.
    bool QuitAsked() const { return _quit; }
    /// In the background: the run should draw and step nothing until this is false again.
    bool Paused() const { return _paused; }

private:
    Targets _to;
    std::set<int> _down; ///< the game's pointers that are down
    bool _quit = false;
    bool _paused = false;
};

} // namespace Korvel
