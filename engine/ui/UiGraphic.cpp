/*
 * Registers the colour and raycast flag that graphics share.
 */
#include "engine/ui/UiGraphic.h"

namespace Engine {

ENGINE_REGISTER(UiGraphic) {
    t.Field("color", &UiGraphic::color).Field("raycastTarget", &UiGraphic::raycastTarget);
}

} // namespace Engine
