#include "support/TypesEnvironment.h"

#include "engine/platform/PlatformTypes.h"

namespace {

// Some tests here use no fixture, and they read resources through the platform's loaders.
[[maybe_unused]] ::testing::Environment* const TYPES =
    TestSupport::RegisterTypesForAllTests(&Engine::RegisterPlatformTypes);

} // namespace
