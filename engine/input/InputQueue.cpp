/*
 * Gathers input events in the order they are pushed until the whole batch is taken. The methods
 * named after an event only build it, with neutral values in the fields its type does not use, and
 * go through Push, which checks and stores it. They ignore Push's answer, so a refusal shows only
 * in the log.
 */
#include "engine/input/InputQueue.h"

#include "engine/core/Log.h"

#include <cmath>
#include <utility>

namespace Engine {

void InputQueue::PointerDown(int pointerId, Vec2 position) {
    Push({InputEvent::Type::PointerDown, pointerId, position, Key::None, {}});
}

void InputQueue::PointerMove(int pointerId, Vec2 position) {
    Push({InputEvent::Type::PointerMove, pointerId, position, Key::None, {}});
}

void InputQueue::PointerUp(int pointerId, Vec2 position) {
    Push({InputEvent::Type::PointerUp, pointerId, position, Key::None, {}});
}

void InputQueue::PointerCancel(int pointerId) {
    Push({InputEvent::Type::PointerCancel, pointerId, {}, Key::None, {}});
}

void InputQueue::KeyDown(Key key) {
    Push({InputEvent::Type::KeyDown, 0, {}, key, {}});
}

void InputQueue::KeyUp(Key key) {
    Push({InputEvent::Type::KeyUp, 0, {}, key, {}});
}

void InputQueue::Text(std::string utf8) {
    Push({InputEvent::Type::Text, 0, {}, Key::None, std::move(utf8)});
}

bool InputQueue::Push(InputEvent event) {
    switch (event.type) {
    case InputEvent::Type::PointerDown:
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::PointerUp:
        // Infinity is refused as well as NaN.
        if (!std::isfinite(event.position.x) || !std::isfinite(event.position.y)) {
            Log::Error("Input: a pointer event at a position that is not a number is dropped");
            return false;
        }
        break;
    // A cancel's position is not checked, because InputSystem puts the pointer's last known place
    // there instead.
    case InputEvent::Type::PointerCancel:
        break;
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp:
        // What passes lies between None and Count, so InputSystem can use it as an index into its
        // key bitsets.
        if (event.key <= Key::None || event.key >= Key::Count) {
            Log::Error("Input: a key event without a known key is dropped");
            return false;
        }
        break;
    case InputEvent::Type::Text:
        if (event.text.empty()) {
            Log::Error("Input: an empty text event is dropped");
            return false;
        }
        break;
    default:
        Log::Error("Input: an event of an unknown type is dropped");
        return false;
    }
    _events.push_back(std::move(event));
    return true;
}

std::vector<InputEvent> InputQueue::Take() {
    // The swap empties the queue before the caller handles anything, so events pushed meanwhile
    // wait for the next Take.
    std::vector<InputEvent> taken;
    taken.swap(_events);
    return taken;
}

} // namespace Engine
