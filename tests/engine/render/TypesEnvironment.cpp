#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

namespace {

// Registered once for the whole program: some tests here use no fixture, and they load materials, meshes, fonts and
// scene files.
class TypesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { Engine::RegisterRenderTypes(); }
};

[[maybe_unused]] ::testing::Environment* const ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new TypesEnvironment);

} // namespace
