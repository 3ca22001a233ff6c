#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace Engine {

class UiGraphic;

/// One graphic to draw, in drawing order.
struct UiDrawItem {
    /// An Image, RawImage or Text.
    const UiGraphic* graphic = nullptr;
    UiPlacement placement;
    /// The graphic's colour times the tint of the control that targets it (greyed when not interactable).
    Color color;
};

/// The scene's UI: the screen size, the canvases, placements, hit tests and the list of what to draw. Made on first
/// use (scene.System<UiSystem>()); main thread only. Its draw phase (order −100, before the renderer) writes every
/// UI object's layout into its local position, so transforms of UI objects are current for the next frame.
class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene);
    int SystemOrder() const override { return -100; }
    void Draw() override { UpdateLayout(); }

    /// The screen in pixels; 1248 × 2688 until the window or the headless runner sets it. A size below one pixel
    /// (or not a number) is refused with an error and the old size stays.
    void SetScreenSize(Vec2 pixels);
    Vec2 ScreenSize() const { return _screen; }
    /// Placements for the current screen.
    UiLayout Layout() const { return UiLayout(_screen); }

    /// Projects a world point to screen pixels (origin top left); false when it cannot be seen. Set by the
    /// renderer from its camera; world canvases take pointer events only while one is set.
    using WorldToScreen = std::function<bool(Vec3 world, Vec2& screen)>;
    void SetWorldToScreen(WorldToScreen project) { _worldToScreen = std::move(project); }

    /// The placement of `object`, or nullopt when it is not below a canvas.
    std::optional<UiPlacement> Placement(const SceneObject& object) const { return Layout().Place(object); }
    /// The placement's corners on the screen (lower left, upper left, upper right, lower right); false for a world
    /// canvas without a projection or with a corner out of view.
    bool ScreenQuad(const UiPlacement& placement, std::array<Vec2, 4>& quad) const;
    /// The point of the object's own space (canvas units from its pivot) under the screen point; false when the
    /// object is not on a canvas, is seen edge on, or lies on a world canvas without a projection.
    bool ScreenToLocal(const SceneObject& object, Vec2 screen, Vec2& local) const;

    struct Hit {
        SceneObject* object = nullptr;
        UiGraphic* graphic = nullptr;
        const Canvas* canvas = nullptr;
    };
    /// The top-most raycast target under a screen point: screen canvases from the highest sort order (later in
    /// the hierarchy first among equals), each from its last-drawn graphic back; then world canvases, when a
    /// projection is set. Points on a rectangle's edge are inside it.
    std::optional<Hit> Raycast(Vec2 screen) const;

    /// The canvases that head their trees and are active and enabled, in drawing order: world canvases in
    /// hierarchy order, then screen canvases by sort order, then hierarchy order.
    std::vector<Canvas*> RootCanvases() const;
    /// Every graphic to draw, in drawing order (RootCanvases; within a canvas parents before children, earlier
    /// siblings before later ones), with the colour to draw it in. Clears `items` first.
    void CollectDrawList(std::vector<UiDrawItem>& items) const;
    /// Writes the layout into the local position of every UI object that is active in the hierarchy.
    void UpdateLayout();

private:
    friend class Canvas;
    struct Node {
        SceneObject* object;
        UiPlacement placement;
    };
    void Register(Canvas& canvas);
    void Unregister(const Canvas& canvas);
    /// Every object of the canvas's tree that is active in the hierarchy, in drawing order, with its placement.
    void Flatten(const Canvas& canvas, bool write, std::vector<Node>& nodes) const;

    Scene& _scene;
    Vec2 _screen = Canvas::REFERENCE_RESOLUTION;
    WorldToScreen _worldToScreen;
    std::vector<Handle<Canvas>> _canvases;
};

} // namespace Engine
