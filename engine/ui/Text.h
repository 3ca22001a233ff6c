#pragma once

#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"

#include <string>

namespace Engine {

/// A label drawn inside the rectangle. The renderer lays the glyphs out from these fields and the rectangle.
class Text : public UiGraphic {
    ENGINE_COMPONENT(Text, UiGraphic)
public:
    std::string text;    ///< UTF-8; "\n" breaks lines
    float fontSize = 40; ///< glyph height in canvas units
    UiAlignment alignment = UiAlignment::MiddleCenter;
    bool wrap = true;      ///< break lines at the rectangle's width; otherwise they overflow it
    float lineSpacing = 1; ///< distance between lines as a multiple of the font size
};

} // namespace Engine
