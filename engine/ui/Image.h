#pragma once

#include "engine/core/Asset.h"
#include "engine/platform/Sprite.h"
#include "engine/ui/UiGraphic.h"

#include <vector>

namespace Engine {

/// A sprite drawn over the rectangle, tinted by its colour, whole or filled part way (a gauge, a countdown).
class Image : public UiGraphic {
    ENGINE_COMPONENT(Image, UiGraphic)
public:
    enum class Kind { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// Drawn stretched over the rectangle; none draws the plain colour.
    AssetRef<Sprite> sprite;
    Kind kind = Kind::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90 (about a corner):
    /// 0 lower left, 1 upper left, 2 upper right, 3 lower right. Radial180 (about an edge's middle): 0 bottom,
    /// 1 left, 2 top, 3 right. Radial360 (about the centre, the ray it starts from): 0 bottom, 1 right, 2 top,
    /// 3 left. Other values count as 0.
    int fillOrigin = 0;
    /// Radial fills turn clockwise from their origin; counter-clockwise otherwise.
    bool fillClockwise = true;

    /// The filled fraction, 0..1; only a filled image uses it.
    float FillAmount() const { return _fillAmount; }
    /// Kept within 0..1 (a value that is not a number counts as 0).
    void SetFillAmount(float amount);

    /// The part of the rectangle that is drawn, as triangles (three points each) in the unit square of the
    /// rectangle: (0,0) its lower left, (1,1) its upper right. The sprite covers the same square, so the points
    /// are also the sprite coordinates (see SpriteTexCoord). Empty when nothing is drawn. Clears `triangles` first.
    void BuildShape(std::vector<Vec2>& triangles) const;
    /// Texture coordinates (0..1, origin at the texture's top left) of the point `unit` of the unit square;
    /// without a sprite or texture, `unit` with y flipped.
    Vec2 SpriteTexCoord(Vec2 unit) const;

private:
    float _fillAmount = 1;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::Image::Kind, "Simple", "Filled");
ENGINE_ENUM_NAMES(Engine::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
