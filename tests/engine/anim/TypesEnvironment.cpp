#include "engine/anim/AnimationTypes.h"

#include <gtest/gtest.h>

namespace {

// Registered once for the whole program: some tests here use no fixture, and they load clips and graphs through their
// loaders.
class TypesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { Engine::RegisterAnimationTypes(); }
};

[[maybe_unused]] ::testing::Environment* const ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new TypesEnvironment);

} // namespace
