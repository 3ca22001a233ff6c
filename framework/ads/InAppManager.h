#pragma once

#include "foundation/Event.h"
#include "framework/core/BaseManager.h"

#include <string>

namespace Korvel::Tessel {

/// The entry points for purchases. This platform has no store: prices read "", purchases and restores do nothing
/// and `onPurchased` is never raised by the service itself. A store integration raises it with the product
/// identifier once a purchase has completed; the ad manager and the cross-promotion box listen for the ad removal.
class InAppManager : public BaseManager {
    ENGINE_COMPONENT(InAppManager, BaseManager)
public:
    /// Raised with the product identifier of a completed purchase.
    Event<const std::string&> onPurchased;

    std::string GetProductPrice(const std::string& productId) const;
    void BuyProductID(const std::string& productId);
    /// The configuration's InAppRemoveAds product.
    void BuyProductIDAdsRemove();
    void RestorePurchases();
};

} // namespace Korvel::Tessel
