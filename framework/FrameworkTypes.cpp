#include "framework/FrameworkTypes.h"

#include "foundation/FoundationTypes.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/BaseManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

void RegisterFrameworkTypes() {
    RegisterFoundationTypes();
    Engine::RegisterTypes<BaseManager, ZOManager, ZODataManager, AdsManager>();
    RegisterConfigLoader();
}

} // namespace Korvel::Tessel
