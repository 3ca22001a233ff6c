#pragma once

#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

#include <array>
#include <optional>

namespace Engine {

class Canvas;
class SceneObject;

/// Component-wise product.
constexpr Vec2 ScaleXY(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

/// An affine map from a UI object's own space to an output space: p ↦ origin + x·p.x + y·p.y + z·p.z.
struct UiMatrix {
    Vec3 origin;
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

    constexpr Vec3 Point(Vec3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
    constexpr Vec3 Point(Vec2 p) const { return origin + x * p.x + y * p.y; }
    constexpr Vec3 Direction(Vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    /// This map applied after a child's own translation, rotation and scale.
    UiMatrix Then(Vec3 translation, Quat rotation, Vec3 scale) const;
};

/// Where a UI object lies. Its own space is in canvas units with the origin at its pivot, x to the right and y up;
/// the output space is screen pixels (origin top left, y down; z carries no meaning) for a screen canvas and world
/// units for a world canvas.
struct UiPlacement {
    UiMatrix toOutput;
    /// The rectangle in the object's own space.
    Vec2 rectMin, rectMax;
    /// The canvas at the top of the object's hierarchy.
    const Canvas* canvas = nullptr;
    bool world = false;

    Vec2 Size() const { return rectMax - rectMin; }
    /// Lower left, upper left, upper right and lower right corners, in output space.
    std::array<Vec3, 4> Corners() const;
};

/// Where a block of content sits in a rectangle (texts, grid cells).
enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
/// The alignment as fractions of the free room: x 0 left .. 1 right, y 0 bottom .. 1 top.
Vec2 AlignmentFactors(UiAlignment alignment);

/// Computes placements of UI objects for one screen size. Nothing is cached: a placement costs one walk up to the
/// canvas, a top-down walk (UiSystem) costs one step per object.
///
/// The rules: a screen canvas covers the screen; a world canvas is placed by its own transform. Below a canvas,
/// an object with a UiRect is placed by its anchors, pivot, anchored position and size within its parent's
/// rectangle (or by its cell when its parent has an enabled GridLayout), then turned and scaled about its pivot by
/// its object's local rotation and scale. An object without a UiRect is a plain transform node: it keeps its
/// parent's rectangle and applies its local position, rotation and scale.
class UiLayout {
public:
    explicit UiLayout(Vec2 screenPixels) : _screen(screenPixels) {}

    Vec2 ScreenSize() const { return _screen; }
    /// The placement of `object`, or nullopt when no canvas is on it or above it.
    std::optional<UiPlacement> Place(const SceneObject& object) const;
    /// The placement of the object that carries a root canvas.
    UiPlacement PlaceRoot(const Canvas& canvas) const;
    /// Which grid cell a child takes, when its parent lays its children out.
    struct Cell {
        int index = 0;
        int count = 0;
    };
    /// A child's placement from its parent's. `cell` is given when the parent's grid places the child. For a
    /// child with a UiRect, `layoutLocal` (when given) receives the local position the layout gives the object:
    /// its pivot's place in the parent's own space (see UiRect).
    UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& child, std::optional<Cell> cell,
                           Vec3* layoutLocal = nullptr) const;
    /// The cell of `child` when its parent has an enabled grid and the child is active itself; nullopt otherwise.
    static std::optional<Cell> GridCellOf(const SceneObject& child);

    /// The canvas at the top of the hierarchy of `object` (on it or above), or nullptr.
    static const Canvas* RootCanvasOf(const SceneObject& object);

private:
    Vec2 _screen;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::UiAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
