/*
 * Registers the UI component types in one call, together with the animation types, which go first.
 */
#include "engine/ui/UiTypes.h"

#include "engine/anim/AnimationTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace Engine {

void RegisterUiTypes() {
    RegisterAnimationTypes();
    // Including a header does not add its type here; a new UI component has to be named in this
    // list.
    RegisterTypes<Button, Canvas, EventTrigger, GridLayout, Image, RawImage, Slider, Text, Toggle, UiEventReceiver,
                  UiControl, UiGraphic, UiRect>();
}

} // namespace Engine
