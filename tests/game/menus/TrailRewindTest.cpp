/*
 * Checks a streak that runs up and down in its canvas column and turns at its ends. The first test
 * repeats the random draws with a second generator of the same seed; the second follows 3000
 * frames and predicts each one from the state read just before it. Both depend on the fixture's
 * fixed frame length and on seeding the global generator before the component first runs.
 */
#include "game/menus/TrailRewind.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "support/GameFixture.h"

#include <cmath>

using namespace Korvel;

namespace {

class Streak : public TestSupport::GameFixture {
public:
    Streak() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}

    TrailRewind* Make(int distanceMax) {
        Engine::SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::SceneObject* o = scene.CreateObject("Trace", canvas);
        rect = o->AddComponent<Engine::UiRect>();
        // Starts off its column, so the later check for x = 0 shows that the component pins it.
        rect->SetAnchoredPosition({40, 0});
        auto* trail = o->AddComponent<TrailRewind>();
        trail->distanceMax = distanceMax;
        return trail;
    }
    Engine::UiRect* rect = nullptr;
};

TEST_F(Streak, FirstLegRunsAgainstTheDrawnSignWithADrawnSpeedAndTime) {
    for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Engine::Random::Global().Seed(seed);
        // The same seed gives the same sequence, so the three draws must follow the component's
        // order of sign, speed and time.
        Engine::Random expected(seed);
        const bool drawnDown = expected.Range(-5, 5) < 0;
        const int speed = expected.Range(2000, 8000);
        const float time = expected.Range(0.5f, 1.5f);

        TrailRewind* trail = Make(300);
        Frames(1); // the first run, then one frame of the first leg, too short to reach an end
        EXPECT_EQ(trail->IsDown(), !drawnDown);
        EXPECT_EQ(trail->Speed(), static_cast<float>(trail->IsDown() ? -speed : speed));
        EXPECT_FLOAT_EQ(trail->TimeLeft(), time - static_cast<float>(frameTime));
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, trail->Speed() * static_cast<float>(frameTime));
        // Removes the canvas and the streak together; rect must not be used again until the next
        // Make sets it.
        scene.DestroyImmediate(trail->Owner()->Parent());
    }
}

// Each frame against the rule: an upward leg turns on the first frame at or above distanceMax, or once its time has
// run out; a downward leg only at the bottom; the streak never leaves its column.
TEST_F(Streak, LegsTurnAtTheirEndsOrWhenTheUpwardTimeRunsOut) {
    Engine::Random::Global().Seed(42);
    TrailRewind* trail = Make(300);
    Frames(1);
    int turnsAtTop = 0, turnsOnTime = 0, turnsAtBottom = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        // Read before the frame, since the leg moves at this speed and turns by this remaining
        // time; after a turn both are new.
        const bool down = trail->IsDown();
        const float speed = trail->Speed();
        const float timeLeft = trail->TimeLeft();
        const float y = rect->AnchoredPosition().y;
        ASSERT_GE(std::abs(speed), 2000.0f);
        ASSERT_LT(std::abs(speed), 8000.0f);
        ASSERT_EQ(speed < 0, down);
        Frames(1);
        const float moved = rect->AnchoredPosition().y;
        ASSERT_EQ(rect->AnchoredPosition().x, 0.0f) << "pinned to its column";
        ASSERT_NEAR(moved, y + static_cast<float>(frameTime) * speed, 1e-3f);
        const bool turns = down ? moved <= -300 : (timeLeft <= 0 || moved >= 300);
        ASSERT_EQ(trail->IsDown(), turns ? !down : down) << "frame " << frame << " at " << moved;
        if (turns) {
            ASSERT_GE(trail->TimeLeft(), 0.5f);
            ASSERT_LE(trail->TimeLeft(), 1.5f);
            (down ? turnsAtBottom : moved >= 300 ? turnsAtTop : turnsOnTime) += 1;
        } else {
            ASSERT_FLOAT_EQ(trail->TimeLeft(), timeLeft - static_cast<float>(frameTime));
        }
    }
    // At the slowest 2000 units a second, the 600 units from end to end take 0.3 seconds, less
    // than the shortest time of 0.5, so no count of turns on time is expected at this distance.
    EXPECT_GT(turnsAtTop, 0);
    EXPECT_GT(turnsAtBottom, 0);
}

} // namespace
