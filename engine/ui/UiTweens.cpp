/*
 * Starts tweens whose setters write straight into a graphic or image, each reading its start value
 * at the moment of the call.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Image.h"
#include "engine/ui/UiGraphic.h"

namespace Engine {

// The setters capture the graphic itself: the tween system drops a tween before its target is gone.

TweenId UiTweens::Color(UiGraphic& graphic, Engine::Color to, float duration, TweenOptions options) {
    UiGraphic* g = &graphic;
    // `Engine::Color` is spelled out because plain `Color` names this method inside the class.
    return TweenSystem::Of(graphic).Start<Engine::Color>(
        graphic, graphic.color, to, duration, [g](const Engine::Color& c) { g->color = c; }, std::move(options));
}

TweenId UiTweens::Alpha(UiGraphic& graphic, float to, float duration, TweenOptions options) {
    UiGraphic* g = &graphic;
    // The setter touches `a` alone, so a colour tween running on the same graphic writes alpha
    // too.
    return TweenSystem::Of(graphic).Start<float>(
        graphic, graphic.color.a, to, duration, [g](const float& a) { g->color.a = a; }, std::move(options));
}

TweenId UiTweens::FillAmount(Image& image, float to, float duration, TweenOptions options) {
    Image* i = &image;
    return TweenSystem::Of(image).Start<float>(
        image, image.FillAmount(), to, duration, [i](const float& f) { i->SetFillAmount(f); }, std::move(options));
}

} // namespace Engine
