#pragma once

#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"

#include <string>

namespace Engine {

/// A label drawn inside the rectangle. The renderer lays the glyphs out from these fields and the rectangle, in the
/// game's font or the first fallback font that has a run's characters (see TextLayout).
class Text : public UiGraphic {
    ENGINE_COMPONENT(Text, UiGraphic)
public:
    std::string text;    ///< UTF-8; "\n" breaks lines
    float fontSize = 40; ///< glyph height in canvas units
    /// Left is the start edge of each paragraph: a right-to-left paragraph (Arabic, Hebrew) of a left-aligned text
    /// goes to the right edge. Centre and right hold for both directions.
    UiAlignment alignment = UiAlignment::MiddleCenter;
    bool wrap = true;      ///< break lines at the rectangle's width; otherwise they overflow it
    float lineSpacing = 1; ///< distance between lines as a multiple of the font size
};

} // namespace Engine
