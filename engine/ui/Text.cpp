/*
 * Registers the label's fields by name; no layout or drawing is done here.
 */
#include "engine/ui/Text.h"

namespace Engine {

ENGINE_REGISTER(Text) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing);
}

} // namespace Engine
