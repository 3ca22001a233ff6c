#pragma once

#include "engine/core/Asset.h"
#include "engine/platform/Texture.h"
#include "engine/ui/UiGraphic.h"

namespace Engine {

/// A whole texture (or a part of it) drawn over the rectangle: a video frame, a picture made at run time.
class RawImage : public UiGraphic {
    ENGINE_COMPONENT(RawImage, UiGraphic)
public:
    /// None draws the plain colour.
    AssetRef<Texture> texture;
    /// The part of the texture drawn: x, y, width, height as fractions of the texture, origin at its top left.
    Vec4 uvRect{0, 0, 1, 1};
};

} // namespace Engine
