/*
 * Tests AudioPlayer on the silent device, where running frames moves playback on by known amounts
 * and positions can be checked exactly. A player uses one voice for its own clip and further ones
 * for overlays; the audio world holds the device they share. The tests cover states, timing,
 * spatial hearing and loading from a scene file. The last test drives OpenAlDevice directly,
 * without a scene, and has to wait in real time.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/AudioWorld.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/SceneFile.h"
#include "support/SceneFixture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace Engine;

namespace {

// A mono sine tone of `seconds` at 8 kHz, made in memory.
std::shared_ptr<AudioClip> Tone(float seconds, const std::string& path = "Sounds/Effects/Tone") {
    // The length follows from the sample count: 0.5 s gives 4000 samples. The amplitude of 8000
    // stays well inside the 16-bit range, so the cast cannot overflow.
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 8000;
    clip->channels = 1;
    clip->samples.resize(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.3f));
    clip->SetPath(path);
    return clip;
}

class AudioPlayerOnSilentDevice : public TestSupport::SceneFixture {
protected:
    // The comma expression registers the audio types while the fixture is being built, before a
    // test body runs. The scene file test needs this to find AudioPlayer by its name.
    bool typesRegistered = (Engine::RegisterAudioTypes(), true);
    // Each call makes a new object. The reference is good until that object is destroyed.
    AudioPlayer& AddSource(Vec3 position = {}) {
        SceneObject* o = scene.CreateObject("Speaker");
        o->SetPosition(position);
        return *o->AddComponent<AudioPlayer>();
    }
    AudioDevice& Device() { return scene.System<AudioWorld>().Device(); }
};

TEST_F(AudioPlayerOnSilentDevice, UsesTheSilentDeviceWhenNoneIsInstalled) {
    AddSource();
    EXPECT_TRUE(Device().IsSilent());
    EXPECT_TRUE(AudioDevice::Open(true)->IsSilent());
}

TEST_F(AudioPlayerOnSilentDevice, ClipPlaysOutInRealTimeEvenWhileGameTimeIsFrozen) {
    AudioPlayer& source = AddSource();
    source.SetClip(Tone(0.5f));
    // With the time scale at 0 game time stands still, so progress below can come just from real
    // time.
    scene.GetTime().SetTimeScale(0);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // 15 frames of 1/60 s are 0.25 s, half the clip. The 16 after that bring the total to about
    // 0.517 s, past its end, and the position goes back to 0.
    Frames(15);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
    Frames(16);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0);
}

TEST_F(AudioPlayerOnSilentDevice, PitchSpeedsTheClipAndLoopingWrapsIt) {
    AudioPlayer& source = AddSource();
    source.SetClip(Tone(0.5f));
    source.pitch = 2;
    source.Play();
    Frames(16); // 0.267 s of real time is more than the clip at double speed
    EXPECT_FALSE(source.IsPlaying());

    source.pitch = 1;
    source.loop = true;
    source.Play();
    // 0.75 s into a clip of 0.5 s is one full pass and 0.25 s of the second.
    Frames(45); // 0.75 s
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
    source.loop = false; // takes effect from the next update: this pass ends the clip
    // The current pass has 0.25 s left, which is 15 frames; the sixteenth makes sure the end is
    // crossed.
    Frames(16);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioPlayerOnSilentDevice, OneShotsOverlayWithoutStoppingEarlierSounds) {
    AudioPlayer& source = AddSource();
    // Two seconds outlast the whole test, so the own clip cannot end by itself and spoil the
    // checks.
    source.SetClip(Tone(2));
    source.Play();
    Frames(6);
    const auto blip = Tone(0.2f, "Sounds/Effects/Blip");
    source.PlayOneShot(blip);
    source.PlayOneShot(blip, 0.5f);
    EXPECT_EQ(source.PlayingOverlays(), 2);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-3f) << "the source's own clip goes on";

    source.Play(); // restarting the own clip leaves the overlays going
    EXPECT_EQ(source.PlayingOverlays(), 2);
    // 0.25 s is longer than the blips of 0.2 s, so both overlays are over while the restarted clip
    // has reached 0.25 s.
    Frames(15);
    EXPECT_EQ(source.PlayingOverlays(), 0);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);

    source.Stop();
    source.PlayOneShot(blip);
    EXPECT_TRUE(source.IsPlaying()) << "an overlay alone counts as playing";
    // The own clip and the two earlier blips needed three voices. The third blip takes over one
    // that has finished; without reuse the count would be 4.
    EXPECT_EQ(Device().VoiceCount(), 3u) << "finished overlay voices are reused";
}

TEST_F(AudioPlayerOnSilentDevice, PauseHoldsEverythingResumeCarriesOnStopEndsIt) {
    AudioPlayer& source = AddSource();
    source.SetClip(Tone(2));
    source.Play();
    source.PlayOneShot(Tone(1));
    Frames(6);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // These frames last 0.5 s, yet the position stays at the 0.1 s reached before the pause.
    Frames(30);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-3f);

    source.Resume();
    EXPECT_TRUE(source.IsPlaying());
    // The overlay was held along with the clip. Had it run on, it would still be going here, but
    // with less of its 1 s left.
    EXPECT_EQ(source.PlayingOverlays(), 1);
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.2f, 1e-3f);

    // Stopping also clears the paused state, and with it whatever a later Resume could carry on.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    EXPECT_EQ(source.PlayingOverlays(), 0);
    source.Resume();
    EXPECT_FALSE(source.IsPlaying()) << "nothing to resume after a stop";
}

TEST_F(AudioPlayerOnSilentDevice, ClearingTheClipStopsItAndDisabledSourcesStaySilent) {
    AudioPlayer& source = AddSource();
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "no clip";
    source.SetClip(Tone(1));
    source.Play();
    // Taking the clip away stops the sound at once; no frame runs before the check.
    source.SetClip(nullptr);
    EXPECT_FALSE(source.IsPlaying());

    source.SetClip(Tone(1));
    source.Play();
    // Deactivating the owner ends the sound immediately, and both ways of playing are then refused
    // until it is active again.
    source.Owner()->SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.PlayOneShot(Tone(1));
    EXPECT_FALSE(source.IsPlaying());
    source.Owner()->SetActive(true);

    source.Play();
    // Destroying the object while it plays must hand its voice back, or voices would pile up in
    // the device.
    scene.DestroyImmediate(source.Owner());
    EXPECT_EQ(Device().VoiceCount(), 0u);
}

TEST_F(AudioPlayerOnSilentDevice, ClipsThatCannotPlayAreReportedOnce) {
    AudioPlayer& source = AddSource();
    auto broken = Tone(1);
    // Three channels is a layout the player rejects. It is played twice to show that the second
    // refusal adds no further message.
    broken->channels = 3;
    source.SetClip(broken);
    source.Play();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Count("cannot be played: it has 3 channels"), 1);
}

TEST_F(AudioPlayerOnSilentDevice, SpatialBlendMixesFlatAndPositionalHearing) {
    SceneObject* ears = scene.CreateObject("Camera");
    ears->SetPosition({0, 0, 10});
    ears->SetRotation(Quat::Euler(0, 90, 0)); // facing +X
    ears->AddComponent<AudioListener>();
    struct Case {
        float blend;
        Vec3 offset; // from the listener, in world space
        float gain;
        float side; // sign of the direction's x (listener's right), 0 when centred
    };
    // Between the two distances the gain falls in a straight line: at 5.5 it is (10 - 5.5) / (10 -
    // 1) = 0.5, times the volume 0.8 gives 0.4. In the last row the flat half keeps its full share
    // and the positional half is silent, so 0.8 * 0.5 = 0.4, still heard from the left.
    const Case cases[] = {
        {0, {0, 0, 20}, 0.8f, 0},    // flat: full volume and centred, however far
        {1, {0.5f, 0, 0}, 0.8f, 0},  // within the minimum distance, straight ahead
        {1, {0, 0, -5.5f}, 0.4f, 1}, // half way between 1 and 10, on the listener's right
        {1, {0, 0, 12}, 0, -1},      // beyond the maximum distance, on the left
        {0.5f, {0, 0, 12}, 0.4f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        AudioPlayer& source = AddSource(ears->Position() + c.offset);
        source.SetClip(Tone(5));
        source.volume = 0.8f;
        source.spatialBlend = c.blend;
        source.minDistance = 1;
        source.maxDistance = 10;
        source.Play();
        // The settings are read after a frame, so that they reflect the positions and distances
        // set above.
        Frames(1);
        const VoiceSettings s = source.CurrentSettings();
        EXPECT_NEAR(s.gain, c.gain, 1e-4f);
        if (c.side == 0) {
            EXPECT_NEAR(s.direction.x, 0, 1e-4f);
        } else {
            EXPECT_GT(s.direction.x * c.side, 0.1f);
        }
        // Removing the source leaves the next case with a single one.
        scene.DestroyImmediate(source.Owner());
    }
}

TEST_F(AudioPlayerOnSilentDevice, ApplicationPauseHoldsTheSoundUntilItResumes) {
    scene.CreateObject("Camera")->AddComponent<AudioListener>();
    AudioPlayer& source = AddSource();
    source.SetClip(Tone(1));
    source.Play();
    Frames(6);
    // Unlike a time scale of 0, which sound ignores, pausing the scene holds the voices too, while
    // the source still reports that it is playing.
    scene.SetPaused(true);
    Frames(30);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-3f);
    EXPECT_TRUE(source.IsPlaying()) << "held by the application, not paused by the game";
    scene.SetPaused(false);
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.2f, 1e-3f);
}

TEST_F(AudioPlayerOnSilentDevice, SceneFileSetsTheClipAndPlaysOnEnable) {
    class Sounds final : public AssetSource {
    public:
        std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) override {
            // Answers for this one kind and path; other requests get null. Handing out the same
            // clip object lets the test compare pointers below.
            return kind == AudioClip::KIND && path == "Sounds/Musics/Theme" ? clip : nullptr;
        }
        std::shared_ptr<AudioClip> clip = Tone(3, "Sounds/Musics/Theme");
    } sounds;
    const Json doc = Json::parse(R"({"objects": [{"name": "Music", "components": [{"type": "AudioPlayer",
        "fields": {"clip": "Sounds/Musics/Theme", "loop": true, "volume": 0.5, "playOnEnable": true}}]}]})");
    std::string error;
    ASSERT_TRUE(LoadSceneDocument(scene, doc, "Scenes/Music.json", &sounds, false, error)) << error;
    auto* source = scene.FindComponent<AudioPlayer>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), sounds.clip);
    // No frame has run yet, so playOnEnable took effect during the load itself.
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FLOAT_EQ(source->CurrentSettings().gain, 0.5f);
}

// OpenAL Soft's null backend mixes without any sound hardware, so the real device can be checked here too.
TEST(OpenAlDevice, VoicesGoThroughTheSameStates) {
    // The 0 keeps a driver already chosen in the environment. The variable has to be set before
    // the device is opened to have an effect on it.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string error;
    auto device = OpenAlDevice::Open(error);
    // A machine where OpenAL cannot open a device skips the test instead of failing it.
    if (!device)
        GTEST_SKIP() << "OpenAL cannot open a device here: " << error;
    const AudioDevice::Voice voice = device->CreateVoice();
    // 0 is the value for no voice, so going on with it would make the checks below meaningless.
    ASSERT_NE(voice, 0u);
    device->Play(voice, Tone(0.2f), false);
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
    device->Pause(voice);
    EXPECT_EQ(device->State(voice), VoiceState::Paused);
    device->Resume(voice);
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
    device->Stop(voice);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);

    // The stopped voice is used again with a new clip, so stopping must leave it playable.
    device->Play(voice, Tone(0.1f), false);
    // Playback runs on the device's own clock, so the test polls. The limit of 100 waits of 10 ms,
    // about 1 s for a clip of 0.1 s, turns a voice that never ends into a failure instead of a
    // hang.
    for (int i = 0; i < 100 && device->State(voice) == VoiceState::Playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device->State(voice), VoiceState::Stopped) << "a clip that does not loop ends by itself";
    device->Update(0);
    device->DestroyVoice(voice);
    EXPECT_EQ(device->VoiceCount(), 0u);
}

} // namespace
