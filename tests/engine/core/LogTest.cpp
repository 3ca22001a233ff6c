/*
 * Debug lines are kept only while debug output is switched on, whether they come through Debug or
 * Write, and info lines are recorded at their own level.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using Engine::Log;
using Engine::LogLevel;

TEST(LogTest, DebugLinesAreDroppedUntilAskedForAndCarryTheirOwnLevel) {
    Engine::LogCapture log;
    ASSERT_FALSE(Log::DebugEnabled());
    Log::Debug("trace one");
    Log::Write(LogLevel::Debug, "trace two");
    EXPECT_EQ(log.Count("trace"), 0);

    Log::SetDebug(true);
    Log::Debug("trace three");
    Log::Info("info line");
    // The switch is static state that outlives this test, so it is put back.
    Log::SetDebug(false);
    Log::Debug("trace four");

    EXPECT_EQ(log.Count(LogLevel::Debug, "trace three"), 1);
    EXPECT_EQ(log.Count("trace"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "info line"), 1);
    EXPECT_STREQ(Engine::ToString(LogLevel::Debug), "debug");
}

} // namespace
