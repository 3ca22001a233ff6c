#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Mat4.h"

namespace Engine {

/// The eye the scene is drawn from: its object's position and rotation (looking along its +Z) with a vertical
/// field of view. The game widens the view while time is held.
class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera, Behaviour)
public:
    /// What fills the screen before the scene is drawn.
    enum class Clear { Sky, Color, Depth, Nothing };

    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.3f;   ///< world units
    float farClip = 1000.0f; ///< world units
    /// Sky draws the scene's sky material (or `background` when there is none); Color fills with `background`.
    Clear clear = Clear::Sky;
    Color background{0.19f, 0.30f, 0.47f, 1};
    /// Cameras draw in increasing depth order; the lowest is the main camera.
    int depth = 0;

    /// World to view space (OpenGL's: the camera looks down −Z) from the object's world position and rotation.
    Mat4 ViewMatrix() const;
    /// The projection for a screen of `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;
    /// Where a world point shows on a width × height pixel screen: x, y in pixels from the top left, z the distance
    /// in front of the camera in world units (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
    /// The world direction (unit length) through a pixel of a width × height screen.
    Vec3 ScreenPointToDirection(Vec2 pixel, int width, int height) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine

#include "engine/core/TypeInfo.h"
ENGINE_ENUM_NAMES(Engine::Camera::Clear, "Sky", "Color", "Depth", "Nothing");
