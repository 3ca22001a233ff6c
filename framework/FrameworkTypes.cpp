/*
 * Gathers in one function the registrations that scene loading depends on for this framework. It
 * first runs those of the layers it builds on, foundation, media and SDK, then lists the
 * framework's own components in groups, and ends with the config loader. The code keeps no state
 * of its own; the includes are there to supply the listed types.
 */
#include "framework/FrameworkTypes.h"

#include "engine/media/MediaTypes.h"
#include "engine/sdk/SdkTypes.h"
#include "foundation/FoundationTypes.h"
#include "framework/ads/Ads.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/GdprManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/NoInternetManager.h"
#include "framework/ads/PushNotificationManager.h"
#include "framework/ads/RateManager.h"
#include "framework/ads/UtilsAds.h"
#include "framework/core/BaseManager.h"
#include "framework/core/I18nElement.h"
#include "framework/core/I18nManager.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/SettingManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/SoundResourcesManager.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/ABTestingManager.h"
#include "framework/remote/AdjustManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/FBManager.h"
#include "framework/remote/MmpBaseManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/RequestManager.h"
#include "framework/remote/TenjinManager.h"

namespace Korvel::Tessel {

void RegisterFrameworkTypes() {
    RegisterFoundationTypes();
    Engine::RegisterMediaTypes();
    Engine::RegisterSdkTypes();
    // A new component has to be added to one of these lists, with its header included above,
    // before scene files can name it. BaseManager stands ahead of the managers, some of which,
    // such as Ads, derive from it.
    Engine::RegisterTypes<BaseManager, ZOManager, ZODataManager, AdsManager, RequestManager, ABTestingManager,
                          AnalyticsManager, MmpBaseManager, MmpManager, AdjustManager, TenjinManager, FBManager,
                          VibrationManager>();
    Engine::RegisterTypes<I18nResourcesManager, I18nManager, I18nElement>();
    Engine::RegisterTypes<SoundResourcesManager, SoundManager>();
    Engine::RegisterTypes<SettingManager>();
    Engine::RegisterTypes<InAppManager, RateManager, PushNotificationManager, NoInternetManager, GdprManager>();
    Engine::RegisterTypes<UtilsAds, Ads>();
    // Unlike the lines above, this call names no component type.
    RegisterConfigLoader();
}

} // namespace Korvel::Tessel
