#include "support/TypesEnvironment.h"

#include "engine/anim/AnimationTypes.h"

namespace {

// Some tests here use no fixture, and they load clips and graphs through their loaders.
[[maybe_unused]] ::testing::Environment* const TYPES =
    TestSupport::RegisterTypesForAllTests(&Engine::RegisterAnimationTypes);

} // namespace
