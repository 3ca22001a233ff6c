#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

ENGINE_REGISTER(Image) {
    t.Field("sprite", &Image::sprite)
        .Field("kind", &Image::kind)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
}

namespace {

/// The axis-aligned rectangle [a, b] as two counter-clockwise triangles.
void AddRect(std::vector<Vec2>& out, Vec2 a, Vec2 b) {
    out.insert(out.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
}

/// Where the ray from `centre` (inside the unit square or on its edge) at `degrees` leaves the square.
Vec2 Exit(Vec2 centre, float degrees) {
    const float radians = degrees * DEG2RAD;
    float dx = std::cos(radians), dy = std::sin(radians);
    // Rays along an edge must not leave at once through that edge because of rounding.
    if (std::fabs(dx) < 1e-6f)
        dx = 0;
    if (std::fabs(dy) < 1e-6f)
        dy = 0;
    float t = std::numeric_limits<float>::max();
    if (dx > 0)
        t = std::min(t, (1 - centre.x) / dx);
    else if (dx < 0)
        t = std::min(t, -centre.x / dx);
    if (dy > 0)
        t = std::min(t, (1 - centre.y) / dy);
    else if (dy < 0)
        t = std::min(t, -centre.y / dy);
    return {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// The sector of the unit square seen from `centre` between the rays at `from` and `from + sweep` degrees (sweep
/// negative: clockwise), as a fan of counter-clockwise triangles.
void AddSector(std::vector<Vec2>& out, Vec2 centre, float from, float sweep) {
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    const float length = std::fabs(sweep);
    // The corners seen strictly inside the sector bend its outline.
    std::vector<std::pair<float, Vec2>> bends;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = corner - centre;
        if (d.Length() < 1e-6f)
            continue;
        float rel = dir * (std::atan2(d.y, d.x) * RAD2DEG - from);
        rel = std::fmod(rel, 360.0f);
        if (rel < 0)
            rel += 360.0f;
        if (rel > 1e-3f && rel < length - 1e-3f)
            bends.emplace_back(rel, corner);
    }
    std::sort(bends.begin(), bends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> outline{Exit(centre, from)};
    for (const auto& bend : bends)
        outline.push_back(bend.second);
    outline.push_back(Exit(centre, from + sweep));
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[i + 1];
        const float area = Cross(a - centre, b - centre);
        if (std::fabs(area) < 1e-9f)
            continue;
        if (area < 0)
            std::swap(a, b);
        out.insert(out.end(), {centre, a, b});
    }
}

} // namespace

void Image::SetFillAmount(float amount) {
    _fillAmount = amount >= 0 ? (amount <= 1 ? amount : 1) : 0;
}

void Image::BuildShape(std::vector<Vec2>& triangles) const {
    triangles.clear();
    const float fill = kind == Kind::Filled ? _fillAmount : 1.0f;
    if (fill <= 0)
        return;
    if (fill >= 1) {
        AddRect(triangles, {0, 0}, {1, 1});
        return;
    }
    const int origin = fillOrigin >= 0 && fillOrigin <= 3 ? fillOrigin : 0;
    Vec2 centre;
    float start = 0; // the ray a clockwise fill starts from, degrees counter-clockwise from +x
    float span = 0;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        if (origin == 1)
            AddRect(triangles, {1 - fill, 0}, {1, 1});
        else
            AddRect(triangles, {0, 0}, {fill, 1});
        return;
    case FillMethod::Vertical:
        if (origin == 1)
            AddRect(triangles, {0, 1 - fill}, {1, 1});
        else
            AddRect(triangles, {0, 0}, {1, fill});
        return;
    case FillMethod::Radial90: {
        static constexpr Vec2 CENTRES[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float STARTS[4] = {90, 0, 270, 180};
        centre = CENTRES[origin];
        start = STARTS[origin];
        span = 90;
        break;
    }
    case FillMethod::Radial180: {
        static constexpr Vec2 CENTRES[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float STARTS[4] = {180, 90, 0, 270};
        centre = CENTRES[origin];
        start = STARTS[origin];
        span = 180;
        break;
    }
    case FillMethod::Radial360: {
        static constexpr float STARTS[4] = {270, 0, 90, 180};
        centre = {0.5f, 0.5f};
        start = STARTS[origin];
        span = 360;
        break;
    }
    }
    // A counter-clockwise fill grows from the other end of the same span.
    if (fillClockwise)
        AddSector(triangles, centre, start, -span * fill);
    else
        AddSector(triangles, centre, start - span, span * fill);
}

Vec2 Image::SpriteTexCoord(Vec2 unit) const {
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return {unit.x, 1 - unit.y};
    float x = 0, y = 0, w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    if (sprite->width > 0 && sprite->height > 0) {
        x = static_cast<float>(sprite->x);
        y = static_cast<float>(sprite->y);
        w = static_cast<float>(sprite->width);
        h = static_cast<float>(sprite->height);
    }
    return {(x + unit.x * w) / static_cast<float>(texture->width),
            (y + (1 - unit.y) * h) / static_cast<float>(texture->height)};
}

} // namespace Engine
