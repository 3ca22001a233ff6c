/*
 * Keeps the recognisers and the pointers that are down, and passes each pointer event on. An event
 * updates the touch list first, so a handler that reads it already finds a new press there and a
 * lifted pointer gone. Then the recognisers get the event in turn. Adding and removing change the
 * live list at once, even from inside a handler.
 */
#include "engine/input/GestureService.h"

#include "engine/core/Assert.h"

#include <algorithm>

namespace Engine {

void GestureService::AddRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    ENGINE_ASSERT(recognizer, "adding no recogniser");
    if (!recognizer || std::find(_recognizers.begin(), _recognizers.end(), recognizer) != _recognizers.end())
        return;
    _recognizers.push_back(std::move(recognizer));
}

bool GestureService::RemoveRecognizer(const GestureRecognizer* recognizer) {
    const auto it =
        std::find_if(_recognizers.begin(), _recognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
    if (!recognizer || it == _recognizers.end())
        return false;
    (*it)->Reset();
    _recognizers.erase(it);
    return true;
}

void GestureService::HandlePointer(const PointerEvent& event, const PointerOutcome& outcome) {
    const auto touch =
        std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.pointerId == event.pointerId; });
    switch (event.phase) {
    case PointerEvent::Phase::Down:
        // A second Down of a listed pointer only moves its entry, so an id is listed once and
        // keeps its place.
        if (touch != _touches.end())
            touch->position = event.position;
        else
            _touches.push_back({event.pointerId, event.position});
        break;
    case PointerEvent::Phase::Move:
        if (touch != _touches.end())
            touch->position = event.position;
        break;
    case PointerEvent::Phase::Up:
    case PointerEvent::Phase::Cancel:
        if (touch != _touches.end())
            _touches.erase(touch);
        break;
    }
    // Shared copies keep a recogniser alive while its handler removes it.
    const auto recognizers = _recognizers;
    // The search in the live list skips a recogniser that an earlier handler removed during this
    // same event.
    for (const auto& r : recognizers)
        if (std::find(_recognizers.begin(), _recognizers.end(), r) != _recognizers.end())
            r->HandlePointer(event, outcome.onInteractable);
}

} // namespace Engine
