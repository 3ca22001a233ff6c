#include "engine/platform/PlatformTypes.h"

#include <gtest/gtest.h>

namespace {

// Registered once for the whole program: some tests here use no fixture, and they read resources through the platform's
// loaders.
class TypesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { Engine::RegisterPlatformTypes(); }
};

[[maybe_unused]] ::testing::Environment* const ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new TypesEnvironment);

} // namespace
