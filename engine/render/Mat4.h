#pragma once

#include "engine/core/Math.h"

namespace Engine {

class SceneObject;

/// A 4 × 4 matrix stored column by column (m[column * 4 + row]), the layout OpenGL expects. Points are columns:
/// world = model * local.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    /// Translation × rotation × scale.
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
    /// OpenGL perspective projection: vertical field of view in degrees, width / height, clip distances in world
    /// units (0 < nearClip < farClip).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    /// The view matrix of an eye at `position` turned by `rotation`, looking along its +Z. View space is OpenGL's
    /// (the eye looks down −Z), so the projection above applies unchanged.
    static Mat4 View(Vec3 position, Quat rotation);

    /// The element at `row`, `column` (0..3).
    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }
    /// This transform applied after `o`.
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    /// Transforms (x, y, z, 1) and returns all four components (clip space for a projection).
    Vec4 TransformHomogeneous(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;
    /// The general inverse; the identity when the matrix cannot be inverted.
    Mat4 Inverse() const;
    /// The 3 × 3 matrix that carries normals (the inverse transpose of the upper left 3 × 3 up to a positive
    /// factor), column by column.
    void NormalMatrix(float out[9]) const;
    /// The largest factor by which the matrix stretches a length (for bounding spheres).
    float MaxScale() const;
};

/// The object's world matrix (any scales, rotated or not), from its cached world transform.
Mat4 WorldMatrix(const SceneObject& object);

} // namespace Engine
