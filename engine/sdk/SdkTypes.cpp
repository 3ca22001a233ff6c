/*
 * Registers the UI area's types first, then AdNetworkPump for scene files.
 */
#include "engine/sdk/SdkTypes.h"

#include "engine/sdk/SimulatedAdScreens.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void RegisterSdkTypes() {
    RegisterUiTypes();
    RegisterTypes<AdNetworkPump>();
}

} // namespace Engine
