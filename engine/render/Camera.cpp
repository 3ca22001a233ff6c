/*
 * Derives view and projection matrices from the owner's pose and the lens fields, and converts
 * between world and pixels. WorldToScreenPoint goes through the matrices while
 * ScreenPointToDirection uses the field of view directly, so both must clamp it alike to agree.
 * Enabling and disabling add and remove the camera at the scene's SceneRenderer.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("clear", &Camera::clear)
        .Field("background", &Camera::background)
        .Field("depth", &Camera::depth);
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::View(Owner()->Position(), Owner()->Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearZ = std::max(nearClip, 1e-4f);
    // Far always stays beyond near, or the depth range would be empty: near 10 with far 5 gives
    // 10.01.
    const float farZ = std::max(farClip, nearZ * 1.001f);
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Mat4::Perspective(fov, aspect > 0 ? aspect : 1.0f, nearZ, farZ);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Vec4 clip = (ProjectionMatrix(aspect) * ViewMatrix()).TransformHomogeneous(world);
    const float depthAhead = Dot(world - Owner()->Position(), Owner()->Forward());
    // In the plane through the eye w is about zero and the division has no usable result; x and y
    // are then just 0.
    if (std::fabs(clip.w) < 1e-9f)
        return {0, 0, depthAhead};
    // On 800 × 600, nx and ny of 0.5 give pixel (600, 150), as y is flipped to run downwards.
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    return {(nx * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - ny * 0.5f) * static_cast<float>(height),
            depthAhead};
}

Vec3 Camera::ScreenPointToDirection(Vec2 pixel, int width, int height) const {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // Half the view's height one unit ahead: 1 at 90 degrees.
    const float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * DEG2RAD * 0.5f);
    const float nx = pixel.x / static_cast<float>(std::max(width, 1)) * 2.0f - 1.0f;
    const float ny = 1.0f - pixel.y / static_cast<float>(std::max(height, 1)) * 2.0f;
    return Owner()->TransformDirection(Vec3{nx * t * aspect, ny * t, 1.0f}.Normalized());
}

void Camera::OnEnable() {
    GetScene().System<SceneRenderer>().Register(*this);
}

void Camera::OnDisable() {
    // Looked up without assuming the renderer still exists; if there is none, nothing needs
    // removing.
    if (auto* r = GetScene().FindSystem<SceneRenderer>())
        r->Unregister(*this);
}

} // namespace Engine
