#pragma once

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/ui/PointerEvent.h"

#include <memory>
#include <vector>

namespace Engine {

/// The scene's gestures: the recognisers that watch the pointers and the touch markers a renderer may draw. The
/// input system hands it every pointer event right after the UI. Main thread only.
class GestureService : public SceneSystem {
public:
    explicit GestureService(Scene&) {}
    int SystemOrder() const override { return -100; }

    /// Adds a recogniser (once; adding it again changes nothing); the service shares its ownership until removed.
    void AddRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    /// Removes it and resets it without a call; false when it was not added. Nothing happens for nullptr.
    bool RemoveRecognizer(const GestureRecognizer* recognizer);
    int RecognizerCount() const { return static_cast<int>(_recognizers.size()); }

    /// Whether touch markers are to be drawn where pointers are down; on until switched off.
    bool ShowTouches() const { return _showTouches; }
    void SetShowTouches(bool show) { _showTouches = show; }
    struct Touch {
        int pointerId;
        Vec2 position; ///< screen pixels, origin top left
    };
    /// The pointers that are down, in the order they went down.
    const std::vector<Touch>& Touches() const { return _touches; }

    /// Hands one pointer event and what the UI made of it to every recogniser, in the order they were added.
    /// Recognisers added or removed by a handler meanwhile see the next event.
    void HandlePointer(const PointerEvent& event, const PointerOutcome& outcome);

private:
    std::vector<std::shared_ptr<GestureRecognizer>> _recognizers;
    std::vector<Touch> _touches;
    bool _showTouches = true;
};

} // namespace Engine
