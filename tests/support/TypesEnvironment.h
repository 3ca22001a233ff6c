#pragma once

#include <gtest/gtest.h>

namespace TestSupport {

/// Runs a registration function (RegisterPlatformTypes, ...) once before any test of the program: for test folders
/// whose plain tests use no fixture but still load assets or scene files. One per test program:
///     [[maybe_unused]] auto* const TYPES = TestSupport::RegisterTypesForAllTests(&Engine::RegisterRenderTypes);
inline ::testing::Environment* RegisterTypesForAllTests(void (*registerTypes)()) {
    class TypesEnvironment final : public ::testing::Environment {
    public:
        explicit TypesEnvironment(void (*registerTypes)()) : _register(registerTypes) {}
        void SetUp() override { _register(); }

    private:
        void (*_register)();
    };
    return ::testing::AddGlobalTestEnvironment(new TypesEnvironment(registerTypes));
}

} // namespace TestSupport
