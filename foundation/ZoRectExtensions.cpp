/*
 * Moves one edge by rewriting a single coordinate of a corner offset and passing the other back
 * unchanged. Right and top are negated, so positive distances go inwards from the anchors on all
 * four sides.
 */
#include "foundation/ZoRectExtensions.h"

namespace Korvel {

void ZoRectExtensions::SetLeft(Engine::UiRect* rect, float left) {
    rect->SetLowerLeftOffset({left, rect->LowerLeftOffset().y});
}

void ZoRectExtensions::SetRight(Engine::UiRect* rect, float right) {
    rect->SetUpperRightOffset({-right, rect->UpperRightOffset().y});
}

void ZoRectExtensions::SetTop(Engine::UiRect* rect, float top) {
    rect->SetUpperRightOffset({rect->UpperRightOffset().x, -top});
}

void ZoRectExtensions::SetBottom(Engine::UiRect* rect, float bottom) {
    rect->SetLowerLeftOffset({rect->LowerLeftOffset().x, bottom});
}

} // namespace Korvel
