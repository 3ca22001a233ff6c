#pragma once

#include "framework/remote/MmpBaseManager.h"

namespace Korvel::Tessel {

/// Starts the token-based attribution SDK with the configuration's app token.
class AdjustManager : public MmpBaseManager {
    ENGINE_COMPONENT(AdjustManager, MmpBaseManager)
public:
    /// Starts the SDK in production with its logging suppressed; warns when the configuration has no app token.
    void Init() override;
};

} // namespace Korvel::Tessel
