/*
 * Hands out listener ids counting from 1, which keeps 0 free.
 */
#include "engine/ui/UiListeners.h"

namespace Engine {

UiListenerId NextUiListenerId() {
    static UiListenerId next = 0;
    return ++next;
}

} // namespace Engine
