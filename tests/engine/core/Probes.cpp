/*
 * Registers the probe types with the field and method names used for lookup by name, and the
 * execution orders that put EarlyProbe before LateProbe.
 */
#include "Probes.h"

namespace CoreTest {

ENGINE_REGISTER(Probe) {
    t.Field("label", &Probe::label)
        .Field("count", &Probe::count)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("targets", &Probe::targets)
        .Method("Bump", &Probe::Bump);
}
ENGINE_REGISTER(EarlyProbe) {
    t.Order(-10);
}
ENGINE_REGISTER(LateProbe) {
    t.Order(5);
}
ENGINE_REGISTER(Quiet) {
    t.Field("speed", &Quiet::speed);
}

} // namespace CoreTest
