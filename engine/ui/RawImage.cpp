/*
 * Registers the texture and its drawn part as fields.
 */
#include "engine/ui/RawImage.h"

namespace Engine {

ENGINE_REGISTER(RawImage) {
    t.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

} // namespace Engine
