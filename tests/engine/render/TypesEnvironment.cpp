#include "support/TypesEnvironment.h"

#include "engine/render/RenderTypes.h"

namespace {

// Some tests here use no fixture, and they load materials, meshes, fonts and scene files.
[[maybe_unused]] ::testing::Environment* const TYPES =
    TestSupport::RegisterTypesForAllTests(&Engine::RegisterRenderTypes);

} // namespace
