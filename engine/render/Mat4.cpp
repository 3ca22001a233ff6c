/*
 * Builds and applies the 4 × 4 matrices that take points from an object's space to the world, to
 * the eye and to clip space. With column vectors the chain reads right to left, projection * view
 * * model, and each matrix keeps its axis images in the first three columns and its translation in
 * the fourth. Normals need NormalMatrix instead, because uneven scale would tilt them off their
 * surface.
 */
#include "engine/render/Mat4.h"

#include "engine/core/SceneObject.h"

#include <cmath>

namespace Engine {

// Rotating the scaled unit axes gives the columns directly, without multiplying three matrices:
// scale (2, 1, 1) with no rotation makes the first column (2, 0, 0).
Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
    const Vec3 x = rotation * Vec3{scale.x, 0, 0};
    const Vec3 y = rotation * Vec3{0, scale.y, 0};
    const Vec3 z = rotation * Vec3{0, 0, scale.z};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z, r.m[15] = 1;
    return r;
}

// Maps view depth -nearClip to -1 and -farClip to 1 after the division by w. With clip distances 1
// and 3 the depth row is -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(fovYDegrees * DEG2RAD * 0.5f);
    Mat4 r;
    // A new Mat4 is the identity; the 1 left in its last element would add to w and spoil the
    // division.
    for (float& v : r.m)
        v = 0;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.At(2, 3) = 2.0f * farClip * nearClip / (nearClip - farClip);
    r.At(3, 2) = -1.0f;
    return r;
}

// An eye at (0, 0, -5) without rotation gets t = (0, 0, 5), stored as -5, so the world origin
// lands at z = -5, in front of the eye. Only the third row is negated, translation included.
Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // The inverse of the eye's rigid transform, then a flip of Z so that the eye's forward becomes −Z.
    const Quat inv = rotation.Inverse();
    const Vec3 x = inv * Vec3::Right();
    const Vec3 y = inv * Vec3::Up();
    const Vec3 z = inv * Vec3::Forward();
    const Vec3 t = inv * -position;
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = -x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = -y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = -z.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = -t.z, r.m[15] = 1;
    return r;
}

// Sums into a separate result, so that a = a * b does not read elements it has already
// overwritten.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

// Leaves out the bottom row and does not divide by w, so it suits affine matrices; a projection
// needs TransformHomogeneous.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec4 Mat4::TransformHomogeneous(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

// Ignores the translation but keeps the scale, so a unit direction may come back with another
// length.
Vec3 Mat4::TransformDirection(Vec3 d) const {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

// Collects the signed 3 × 3 cofactors, already transposed, in inv and divides them by the
// determinant.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // The first column times the matching row of cofactors gives the determinant, so no further
    // minors are needed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute: a uniform scale of 1e-6 has determinant 1e-18 and is inverted, while
    // 1e-7 has 1e-21 and gives the identity. The caller cannot tell that from a true identity.
    if (std::fabs(det) < 1e-20f)
        return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

void Mat4::NormalMatrix(float out[9]) const {
    // The cofactor matrix is the inverse transpose times the determinant; the shader normalises, so only the
    // determinant's sign matters (a mirrored object must not turn its normals inwards).
    const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    // Nothing is divided by the determinant, so an object flattened to zero scale still gets
    // finite values. Scale (2, 1, 1) gives the diagonal (1, 2, 2), which turns normal (1, 1, 0)
    // into (1, 2, 0). Mirroring by (-1, 1, 1) gives (1, -1, -1), and s turns it into (-1, 1, 1).
    const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    const float s = det < 0 ? -1.0f : 1.0f;
    out[0] = c00 * s, out[1] = c10 * s, out[2] = c20 * s;
    out[3] = c01 * s, out[4] = c11 * s, out[5] = c21 * s;
    out[6] = c02 * s, out[7] = c12 * s, out[8] = c22 * s;
}

// Compares squared column lengths and takes one root at the end. Scale (2, -3, 1) gives 3, as
// mirroring does not affect length.
float Mat4::MaxScale() const {
    const float sx = Vec3{m[0], m[1], m[2]}.LengthSquared();
    const float sy = Vec3{m[4], m[5], m[6]}.LengthSquared();
    const float sz = Vec3{m[8], m[9], m[10]}.LengthSquared();
    return std::sqrt(std::max(sx, std::max(sy, sz)));
}

// For an object at (5, 0, 0) scaled by 2, Right lands at (7, 0, 0), and subtracting the position
// leaves the column (2, 0, 0).
Mat4 WorldMatrix(const SceneObject& object) {
    // Read from the object's cached world transform, which is refreshed only when something above it has moved;
    // the images of the unit axes minus the origin's are the columns.
    const Vec3 t = object.Position();
    const Vec3 x = object.TransformPoint(Vec3::Right()) - t;
    const Vec3 y = object.TransformPoint(Vec3::Up()) - t;
    const Vec3 z = object.TransformPoint(Vec3::Forward()) - t;
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
    return r;
}

} // namespace Engine
