/*
 * Plays a short script of vibration calls for each table row, then compares what reached a
 * recording haptics service, and which throttle keys the manager holds, with what the row expects.
 * The fixture reads its row while it is being built, so both switches are set before the hub is
 * activated. The script calls the manager and moves the clock itself, and the single test body
 * does the comparing afterwards. Time matters only as game time, since throttling and the recorded
 * timestamps both follow the scene's clock.
 */
#include "engine/sdk/HapticsSdk.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvel::Tessel;
using Engine::HapticKind;

namespace {

// Declared ahead because a row's script takes the fixture by reference, while the fixture derives
// from an interface parameterised on the row type.
class Vibration;

struct VibrationCase {
    const char* name;
    std::function<void(Vibration&)> play;
    std::vector<HapticKind> haptics;
    std::vector<std::string> throttleKeys; ///< sorted
    // Both switches default to on, so only the two rows that test a closed gate spell them out.
    bool playerSwitch = true;
    bool configSwitch = true;
};

// GoogleTest finds this overload through argument-dependent lookup and prints the row's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const VibrationCase& c, std::ostream* os) {
    *os << c.name;
}

/// A hub with the settings store and the vibration service, its configuration's switch on, and the recording
/// haptics on the scene's game clock, which the test moves on in frames of 10 ms.
class Vibration : public TestSupport::GameFixture, public ::testing::WithParamInterface<VibrationCase> {
public:
    Vibration() {
        haptics.SetClock(&scene.GetTime());
        config->Vibration = GetParam().configSwitch;
        // Only the off state is written; rows with the switch on store nothing here and rely on
        // the default.
        if (!GetParam().playerSwitch)
            prefs.SetInt("VIBRATION1", 0);
        Engine::SceneObject* o = scene.CreateObject("ZOManager");
        o->SetActive(false);
        o->AddComponent<ZOManager>()->zoConfig = config;
        scene.CreateObject("ZODataManager", o)->AddComponent<ZODataManager>();
        vibration = scene.CreateObject("VibrationManager", o)->AddComponent<VibrationManager>();
        o->SetActive(true);
        Frames(1);
    }
    ~Vibration() override { haptics.SetClock(nullptr); }

    /// Moves the game clock on by `seconds` of real time at the current time scale.
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number
        // does not lose a frame: 0.02 s gives 2 frames, 0.04 s gives 4.
        for (int i = 0, n = static_cast<int>(seconds / 0.01 + 0.5); i < n; ++i)
            scene.Frame(0.01);
    }

    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    Engine::RecordingHapticsSdk haptics;
    // Declared after the recorder it points to, so it is destroyed first.
    Engine::ScopedService<Engine::HapticsSdk> hapticsService{&haptics};
    VibrationManager* vibration = nullptr;
};

TEST_P(Vibration, GatesThrottlesAndPicksTheKind) {
    const VibrationCase& c = GetParam();
    c.play(*this);
    std::vector<HapticKind> kinds;
    for (const auto& h : haptics.played)
        kinds.push_back(h.kind);
    EXPECT_EQ(kinds, c.haptics);
    std::vector<std::string> keys;
    // The order of the throttle table is not part of the expectation, so the keys are sorted
    // before they are compared.
    for (const auto& [key, until] : vibration->Throttles())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.throttleKeys);
}

const VibrationCase VIBRATION_CASES[] = {
    {"SwitchedOffByThePlayer", [](Vibration& t) { t.vibration->HeavyImpact(); }, {}, {}, false, true},
    {"SwitchedOffInTheConfiguration", [](Vibration& t) { t.vibration->HeavyImpact(); }, {}, {}, true, false},
    {"RepeatWithinTheIntervalIsDropped",
     [](Vibration& t) {
         // The dropped call at 0.02 s must not restart the interval. If it did, the call at 0.04 s
         // would come only 0.02 s after it and be dropped too.
         t.vibration->HeavyImpact();
         t.Advance(0.02);
         t.vibration->HeavyImpact();
         t.Advance(0.02);
         t.vibration->HeavyImpact(); // 0.04 s after the first: past its interval
     },
     {HapticKind::HeavyImpact, HapticKind::HeavyImpact},
     {"HeavyImpact-"}},
    {"OtherKindAtOnce",
     [](Vibration& t) {
         // The throttle key is the kind's name, a dash and the caller's key, so with no key given
         // these become "HeavyImpact-" and "LightImpact-" and do not block each other.
         t.vibration->HeavyImpact();
         t.vibration->LightImpact();
     },
     {HapticKind::HeavyImpact, HapticKind::LightImpact},
     {"HeavyImpact-", "LightImpact-"}},
    {"OtherKeyAtOnce",
     [](Vibration& t) {
         t.vibration->HeavyImpact(0.03f, "a");
         t.vibration->HeavyImpact(0.03f, "b");
     },
     {HapticKind::HeavyImpact, HapticKind::HeavyImpact},
     {"HeavyImpact-a", "HeavyImpact-b"}},
    {"EveryKindWithItsPrefix",
     [](Vibration& t) {
         VibrationManager& v = *t.vibration;
         v.Selection();
         v.Success();
         v.Warning();
         v.Failure();
         v.LightImpact();
         v.MediumImpact();
         v.HeavyImpact();
         v.RigidImpact();
         v.SoftImpact(0.03f, "k");
     },
     {HapticKind::Selection, HapticKind::Success, HapticKind::Warning, HapticKind::Failure, HapticKind::LightImpact,
      HapticKind::MediumImpact, HapticKind::HeavyImpact, HapticKind::RigidImpact, HapticKind::SoftImpact},
     {"Failure-", "HeavyImpact-", "LightImpact-", "MediumImpact-", "RigidImpact-", "Selection-", "SoftImpact-k",
      "Success-", "Warning-"}},
    {"SmartImpactBoundsAreStrict",
     [](Vibration& t) {
         // The four calls get different keys because 0.66 and 0.34 both give a medium impact, and
         // with a shared key the second would be throttled. The entries carry the kind that was
         // picked, as in "HeavyImpact-2" for 0.67.
         t.vibration->SmartImpact(0.66f, 0.03f, "1");
         t.vibration->SmartImpact(0.67f, 0.03f, "2");
         t.vibration->SmartImpact(0.33f, 0.03f, "3");
         t.vibration->SmartImpact(0.34f, 0.03f, "4");
     },
     {HapticKind::MediumImpact, HapticKind::HeavyImpact, HapticKind::LightImpact, HapticKind::MediumImpact},
     {"HeavyImpact-2", "LightImpact-3", "MediumImpact-1", "MediumImpact-4"}},
    {"FrozenClockKeepsARepeatDropped",
     [](Vibration& t) {
         t.vibration->HeavyImpact();
         const double first = t.scene.GetTime().PreciseSeconds();
         // With a time scale of 0 the 100 frames that follow add nothing to the game clock, so the
         // interval of the first impact has not run out.
         t.scene.GetTime().SetTimeScale(0);
         t.Advance(1.0);
         t.vibration->HeavyImpact();
         EXPECT_EQ(t.haptics.played.size(), 1u) << "a second of real time, none of game time";
         t.scene.GetTime().SetTimeScale(1);
         t.Advance(0.04);
         t.vibration->HeavyImpact();
         // The times are indexed below, so a wrong count has to leave the script here.
         ASSERT_EQ(t.haptics.played.size(), 2u);
         EXPECT_DOUBLE_EQ(t.haptics.played[0].time, first);
         EXPECT_NEAR(t.haptics.played[1].time - first, 0.04, 1e-9) << "recorded on the game clock";
     },
     {HapticKind::HeavyImpact, HapticKind::HeavyImpact},
     {"HeavyImpact-"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Vibration, ::testing::ValuesIn(VIBRATION_CASES),
                         [](const ::testing::TestParamInfo<VibrationCase>& param) { return param.param.name; });

} // namespace
