#pragma once

#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestSupport {

/// A live headless scene with a fixed frame time (1/60 s unless told), and the log captured. The process-wide
/// state is put back when the test ends.
class SceneFixture : public ::testing::Test {
public:
    ProcessState process;
    Engine::LogCapture log;
    bool typesRegistered = (Engine::RegisterCoreTypes(), true);
    Engine::Scene scene;
    double frameTime = 1.0 / 60.0;

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            scene.Frame(frameTime);
    }
    /// Runs frames until `seconds` of real time have passed.
    void RunFor(double seconds) {
        const int frames = static_cast<int>(seconds / frameTime + 0.5);
        Frames(frames);
    }
};

/// Records calls as text, for tests that compare sequences.
class Recorder {
public:
    void Add(std::string call) { calls.push_back(std::move(call)); }
    void Clear() { calls.clear(); }
    std::vector<std::string> calls;
};

} // namespace TestSupport
