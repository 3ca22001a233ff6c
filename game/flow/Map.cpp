#include "game/flow/Map.h"

namespace Korvel {

ENGINE_REGISTER(Map) {
    t.Field("valuePositionGauge", &Map::valuePositionGauge)
        .Field("colorSky", &Map::colorSky)
        .Field("nbCoins", &Map::nbCoins);
}

} // namespace Korvel
