/*
 * Holds the longer quaternion routines: building a rotation from a view direction, reading Euler
 * angles back and interpolating. Each one treats its degenerate inputs apart, where a division or
 * an arc tangent would lose its meaning.
 */
#include "engine/core/Math.h"

namespace Engine {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    // Normalized gives zero for a vanishing direction, which yields the identity here.
    if (f.LengthSquared() < 1e-12f)
        return {};
    Vec3 r = Cross(up, f);
    // `up` is zero or parallel to `forward`, so another helper axis is needed. For f = (0, 1, 0),
    // Up would fail again, so Right is used and r becomes (0, 0, 1).
    if (r.LengthSquared() < 1e-12f)
        r = Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
    r = r.Normalized();
    const Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix; convert it to a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the diagonal, picked so that
    // this is not near zero. Looking along (0, 0, -1) gives the diagonal (-1, 1, -1) and trace -1,
    // so the m11 branch runs with s = 4 and q = (0, 1, 0, 0).
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
    // R = Ry * Rx * Rz; read the angles off the matrix columns R*ex, R*ey, R*ez.
    const Quat q = Normalized();
    const Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sinX = std::clamp(-cz.y, -1.0f, 1.0f);
    float ex = std::asin(sinX), ey, ez;
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(cz.x, cz.z);
        ez = std::atan2(cx.y, cy.y);
    } else {
        // With pitch at about ±90 degrees, yaw and roll turn about the same axis; roll is set to 0
        // and yaw takes the whole turn.
        ey = std::atan2(-cx.z, cx.x);
        ez = 0;
    }
    auto wrap = [](float radians) {
        float d = std::fmod(radians * RAD2DEG, 360.0f);
        if (d < 0)
            d += 360.0f;
        // Stops a tiny negative angle from reading as almost a full turn: -0.0001 becomes 359.9999
        // and then 0.
        if (d >= 359.9995f)
            d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) close to zero, so a normalised linear blend replaces
    // the division below.
    if (d > 0.9995f)
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

} // namespace Engine
