#pragma once

#include "engine/anim/TweenSystem.h"
#include "engine/core/Math.h"

namespace Engine {

class Image;
class UiGraphic;

/// Tweens of UI graphics (images, raw images, texts) on their scene's TweenSystem: colour fades, alpha fades and
/// gauge fills. Each starts from the graphic's value now, belongs to the graphic (stopped with
/// TweenSystem::StopAll(graphic) and dropped, without another write or its callback, once the graphic or its
/// object is destroyed) and runs in game time unless `options.realTime`. A duration of 0 or less ends in the
/// first frame. Returns the tween's id.
class UiTweens {
public:
    /// The whole colour, alpha included, to `to`.
    static TweenId Color(UiGraphic& graphic, Engine::Color to, float duration, TweenOptions options = {});
    /// The colour's alpha to `to`; red, green and blue stay free for other code (or a colour tween) to change.
    static TweenId Alpha(UiGraphic& graphic, float to, float duration, TweenOptions options = {});
    /// The fill amount to `to` (the image keeps it within 0..1).
    static TweenId FillAmount(Image& image, float to, float duration, TweenOptions options = {});
};

} // namespace Engine
