/*
 * Records when the game first ran, once, and supplies the clock that elapsed time is measured by.
 */
#include "framework/core/ZODataManager.h"

#include <chrono>

namespace Korvel::Tessel {

ENGINE_REGISTER(ZODataManager) {
    t.Order(-10);
}

int ZODataManager::GetTimestamp() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Integer division drops the milliseconds: 1999 ms gives 1.
    return static_cast<int>(ms / 1000);
}

void ZODataManager::OnCreate() {
    ADataManager::OnCreate();
    if (!HasKey(TIMESTAMP))
        SetInt(TIMESTAMP, GetTimestamp());
}

} // namespace Korvel::Tessel
