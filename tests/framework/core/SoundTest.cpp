/*
 * Plays effects and music through the sound service on a game clock the tests step by hand, then
 * checks players, play counts and logged errors. The fixture writes the switches into the
 * configuration and preferences before it activates the hub, so the service starts with them. The
 * table cases each run a function on the fixture and then compare the full play counts and error
 * lines. Two separate tests cover channels attached to a scene node that gets destroyed, and the
 * sample data of the game's own clips.
 */
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioWorld.h"
#include "framework/core/SoundManager.h"
#include "framework/core/SoundResourcesManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvel::Tessel;
using Engine::AudioPlayer;

namespace {

// Points at the content in the source tree instead of test data, so replacing a clip there can
// change the results here.
const std::string SOUND_CONTENT = std::string(HD_SOURCE_DIR) + "/content/Resources";

// An effect or a piece of music needs both its configuration switch and the player's to be on. The
// constants below fill this by position: effect pair first, then music pair.
struct Switches {
    bool configEffect = true;
    bool playerEffect = true;
    bool configMusic = true;
    bool playerMusic = true;
};

/// A hub with the settings store and the sound service over the game's own sound folders, on the silent device;
/// the test moves the game clock on in frames of 10 ms.
class SoundFixture : public TestSupport::GameFixture {
public:
    explicit SoundFixture(Switches switches = {}) : GameFixture(SOUND_CONTENT) {
        config->SoundEffect = switches.configEffect;
        config->SoundMusic = switches.configMusic;
        // Only a switched-off choice is stored. With the switch on, the key stays unset and the
        // service has to treat that as on.
        if (!switches.playerEffect)
            prefs.SetInt("SOUNDEFFECT1", 0);
        if (!switches.playerMusic)
            prefs.SetInt("SOUNDMUSIC1", 0);
        hub = scene.CreateObject("ZOManager");
        // Kept inactive until the configuration, the settings store and the sound service are all
        // attached; activating it earlier would start the hub without them.
        hub->SetActive(false);
        hub->AddComponent<ZOManager>()->zoConfig = config;
        scene.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        sound = scene.CreateObject("SoundManager", hub)->AddComponent<SoundManager>();
        hub->SetActive(true);
        Frames(1);
    }

    // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 4 for 0.04 s still
    // gives 4 frames, not 3.
    void Advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.01 + 0.5); i < n; ++i)
            scene.Frame(0.01);
    }
    /// The channel's player, or nullptr when there is no such channel or its player is gone.
    AudioPlayer* Channel(const std::string& name) const {
        const auto it = sound->Effects().find(name);
        return it == sound->Effects().end() ? nullptr : it->second.audioSource.Get();
    }
    // The count belongs to the channel entry, not to its player, so it survives the player's
    // destruction. An unknown channel gives 0.
    int Plays(const std::string& name) const {
        const auto it = sound->Effects().find(name);
        return it == sound->Effects().end() ? 0 : it->second.plays;
    }
    std::map<std::string, int> AllPlays() const {
        std::map<std::string, int> out;
        for (const auto& [name, channel] : sound->Effects())
            out[name] = channel.plays;
        return out;
    }
    int SoundErrors() const { return log.Count(Engine::LogLevel::Error, "[SOUNDMANAGER]"); }
    // Counts voices on the device of the whole scene, so tests compare it with an earlier reading.
    size_t Voices() { return scene.System<Engine::AudioWorld>().Device().VoiceCount(); }

    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    Engine::SceneObject* hub = nullptr;
    SoundManager* sound = nullptr;
};

// Declared ahead because SoundCase stores a function taking a Sound, while Sound itself needs
// SoundCase as its parameter type.
class Sound;

// One scenario with its expected end state. The switches come last and default to on, so most rows
// can leave them out.
struct SoundCase {
    const char* name;
    std::function<void(Sound&)> run;
    std::map<std::string, int> plays; ///< channel → requests that played
    std::vector<std::string> errors;  ///< every error line, in order
    Switches switches = {};
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

class Sound : public SoundFixture, public ::testing::WithParamInterface<SoundCase> {
public:
    // The parameter is static, so the switches can reach the base fixture, which builds the hub in
    // its constructor.
    Sound() : SoundFixture(GetParam().switches) {}
};

// Compares the whole map, so a channel that should not exist fails the case even if it never
// played.
TEST_P(Sound, ChannelsIntervalsGatesAndMusic) {
    const SoundCase& c = GetParam();
    c.run(*this);
    EXPECT_EQ(AllPlays(), c.plays);
    // Takes error lines from any source, not just the sound service, so an unrelated error fails
    // the case too.
    std::vector<std::string> errors;
    for (const Engine::LogLine& line : log.Lines())
        if (line.level == Engine::LogLevel::Error)
            errors.push_back(line.text);
    EXPECT_EQ(errors, c.errors);
}

const Switches EFFECTS_OFF_BY_PLAYER{true, false, true, true};
const Switches EFFECTS_OFF_IN_CONFIG{false, true, true, true};
const Switches MUSIC_OFF_BY_PLAYER{true, true, true, false};
const Switches MUSIC_OFF_IN_CONFIG{true, true, false, true};

// Shared by both music-off cases: none of the calls may create the player or its object, or log an
// error.
void NoMusicPlayer(Sound& t) {
    t.sound->PlayMusic("Music");
    t.sound->PauseMusic();
    t.sound->UnPauseMusic();
    t.sound->CheckStartStopMusic();
    t.sound->StopMusic();
    EXPECT_EQ(t.sound->AudioSourceMusics(), nullptr);
    EXPECT_EQ(t.sound->Owner()->FindChild(SoundManager::MUSIC_OBJECT), nullptr);
}

const SoundCase SOUND_CASES[] = {
    {"RepeatWithinTheIntervalIsDropped",
     [](Sound& t) {
         // The second request comes 0.02 s after the first and is dropped; the third comes after
         // 0.04 s and plays. That makes 2 plays, and lastPlay ends 0.04 s after the first request,
         // unmoved by the dropped one in between.
         t.sound->PlayEffect("Win");
         const double first = t.scene.GetTime().PreciseSeconds();
         t.Advance(0.02);
         t.sound->PlayEffect("Win");
         EXPECT_EQ(t.Channel("Win")->PlayingOverlays(), 1);
         t.Advance(0.02);
         t.sound->PlayEffect("Win"); // 0.04 s after the first: past its interval
         EXPECT_EQ(t.Channel("Win")->PlayingOverlays(), 2) << "the first one goes on under the third";
         EXPECT_NEAR(t.sound->Effects().at("Win").lastPlay - first, 0.04, 1e-9);
     },
     {{"Win", 2}},
     {}},
    {"FrozenClockHoldsTheDrop",
     [](Sound& t) {
         // The interval runs on game time: 100 frames at time scale 0 do not bring the next play
         // closer, while 0.04 s at scale 1 does.
         t.sound->PlayEffect("Win");
         t.scene.GetTime().SetTimeScale(0);
         t.Advance(1.0);
         t.sound->PlayEffect("Win");
         EXPECT_EQ(t.Plays("Win"), 1) << "a second of real time, none of game time";
         t.scene.GetTime().SetTimeScale(1);
         t.Advance(0.04);
         t.sound->PlayEffect("Win");
     },
     {{"Win", 2}},
     {}},
    {"KeyNamesAChannelOfItsOwn",
     [](Sound& t) {
         // The key is appended to the effect's name, giving channel Win1 beside Win. Each has its
         // own interval, so both play in the same frame, though their objects carry the same name.
         t.sound->PlayEffect("Win", 1, "1");
         t.sound->PlayEffect("Win");
         ASSERT_TRUE(t.Channel("Win1") && t.Channel("Win"));
         EXPECT_NE(t.Channel("Win1"), t.Channel("Win"));
         for (const char* channel : {"Win1", "Win"}) {
             EXPECT_EQ(t.Channel(channel)->Owner()->Name(), "AudioSourceEffects-Win");
             EXPECT_EQ(t.Channel(channel)->Owner()->Parent(), t.sound->Owner());
             EXPECT_EQ(t.Channel(channel)->PlayingOverlays(), 1);
         }
     },
     {{"Win", 1}, {"Win1", 1}},
     {}},
    {"StopEndsAPlayedChannelAndIgnoresAnUnplayedOne",
     [](Sound& t) {
         // These three calls come before any play of ResumeTime. They must not create a channel,
         // which the expected map confirms by listing StopTime alone.
         t.sound->StopEffect("ResumeTime");
         t.sound->PauseEffect("ResumeTime");
         t.sound->UnpauseEffect("ResumeTime");
         t.sound->PlayEffect("StopTime");
         t.Advance(0.1);
         ASSERT_TRUE(t.Channel("StopTime")->IsPlaying());
         t.sound->StopEffect("StopTime");
         EXPECT_FALSE(t.Channel("StopTime")->IsPlaying());
         EXPECT_EQ(t.Channel("StopTime")->PlayingOverlays(), 0);
     },
     {{"StopTime", 1}},
     {}},
    {"TimeControlPressAndRelease",
     [](Sound& t) {
         t.sound->PlayEffect("Win");
         t.sound->PlayEffect("ResumeTime");
         t.Advance(0.1);
         // Press: everything holds, the resume sound is cut and the stop sound plays.
         t.sound->PauseAllEffects();
         // A held sound still counts as paused, so it has to be stopped as well to be neither
         // playing nor paused.
         t.sound->StopEffect("ResumeTime");
         // Comes after PauseAllEffects; played before it, the stop sound would be held along with
         // the rest.
         t.sound->PlayEffect("StopTime");
         EXPECT_TRUE(t.Channel("Win")->IsPaused());
         EXPECT_FALSE(t.Channel("ResumeTime")->IsPlaying() || t.Channel("ResumeTime")->IsPaused());
         EXPECT_TRUE(t.Channel("StopTime")->IsPlaying());
         t.Advance(0.2);
         // Release: the stop sound is cut, the resume sound plays and what was held carries on.
         t.sound->StopEffect("StopTime");
         // The second play of ResumeTime, 0.3 s after the first and so past the interval; hence
         // its count of 2.
         t.sound->PlayEffect("ResumeTime");
         t.sound->UnpauseAllEffects();
         EXPECT_TRUE(t.Channel("Win")->IsPlaying());
         EXPECT_FALSE(t.Channel("Win")->IsPaused());
         EXPECT_FALSE(t.Channel("StopTime")->IsPlaying());
         EXPECT_TRUE(t.Channel("ResumeTime")->IsPlaying());
     },
     {{"ResumeTime", 2}, {"StopTime", 1}, {"Win", 1}},
     {}},
    {"VolumeAndPitchGoToTheChannel",
     [](Sound& t) {
         // A number in third place is the pitch, while a string there, as in the key case above,
         // names a separate channel.
         t.sound->PlayEffect("Win", 0.5f, 2.0f);
         AudioPlayer* win = t.Channel("Win");
         EXPECT_FLOAT_EQ(win->volume, 0.5f);
         EXPECT_FLOAT_EQ(win->pitch, 2.0f);
         EXPECT_FLOAT_EQ(win->spatialBlend, 0) << "flat unless given a node";
         t.Advance(0.8); // the 1.5 s jingle at double speed is over
         EXPECT_FALSE(win->IsPlaying());
     },
     {{"Win", 1}},
     {}},
    {"MissingEffectIsLogged",
     [](Sound& t) {
         // Both requests fall in the same frame and both are logged, so the interval does not
         // silence a missing clip. No channel is made either, and the expected map stays empty.
         t.sound->PlayEffect("Fanfare");
         t.sound->PlayEffect("Fanfare");
     },
     {},
     {"[SOUNDMANAGER] EFFECT NOT FOUND Fanfare", "[SOUNDMANAGER] EFFECT NOT FOUND Fanfare"}},
    {"EffectsOffByThePlayerLogNothing",
     [](Sound& t) {
         // The switch is checked before the clip is looked up, so even an unknown name leaves no
         // error.
         t.sound->PlayEffect("Fanfare");
         t.sound->PlayEffect("Win");
         t.sound->StopEffect("Win");
         t.sound->PauseAllEffects();
         t.sound->UnpauseAllEffects();
         EXPECT_EQ(t.sound->Owner()->ChildCount(), 1) << "the clip loader only";
     },
     {},
     {},
     EFFECTS_OFF_BY_PLAYER},
    {"EffectsOffInTheConfigurationLogNothing",
     [](Sound& t) {
         // Here the player's own switch is on, which shows that the configuration alone is enough
         // to block effects.
         t.sound->PlayEffect("Fanfare");
         t.sound->PlayEffect("Win");
     },
     {},
     {},
     EFFECTS_OFF_IN_CONFIG},
    {"MusicOffByThePlayerMakesNoPlayer", NoMusicPlayer, {}, {}, MUSIC_OFF_BY_PLAYER},
    {"MusicOffInTheConfigurationMakesNoPlayer", NoMusicPlayer, {}, {}, MUSIC_OFF_IN_CONFIG},
    {"MissingMusicIsLoggedAndLeavesASilentPlayer",
     [](Sound& t) {
         // Unlike music that is switched off, a missing track still creates the looping player,
         // just without a clip.
         t.sound->PlayMusic("Anthem");
         AudioPlayer* music = t.sound->AudioSourceMusics();
         ASSERT_NE(music, nullptr);
         EXPECT_EQ(music->Owner()->Name(), "AudioSourceMusics");
         EXPECT_TRUE(music->loop);
         EXPECT_EQ(music->Clip(), nullptr);
         EXPECT_FALSE(music->IsPlaying());
     },
     {},
     {"[SOUNDMANAGER] MUSIC NOT FOUND Anthem"}},
    {"MusicLoopsPausesFollowsThePlayerSwitchAndStops",
     [](Sound& t) {
         t.sound->PlayMusic("Music");
         AudioPlayer* music = t.sound->AudioSourceMusics();
         ASSERT_NE(music, nullptr);
         // PlayMusic was given a name only, so this is its default volume.
         EXPECT_FLOAT_EQ(music->volume, 0.5f);
         ASSERT_NE(music->Clip(), nullptr);
         EXPECT_EQ(music->Clip()->Name(), "Music");
         // Runs half a second past the end of the track; a player that did not loop would have
         // stopped by then.
         t.Advance(music->Clip()->Length() + 0.5);
         EXPECT_TRUE(music->IsPlaying()) << "the track loops";
         t.sound->PauseMusic();
         EXPECT_TRUE(music->IsPaused());
         t.sound->UnPauseMusic();
         EXPECT_TRUE(music->IsPlaying());

         // Writing the preference changes nothing by itself. CheckStartStopMusic applies it,
         // pausing on 0 and resuming on 1.
         t.prefs.SetInt("SOUNDMUSIC1", 0);
         t.sound->CheckStartStopMusic();
         EXPECT_TRUE(music->IsPaused());
         t.sound->UnPauseMusic();
         EXPECT_TRUE(music->IsPaused()) << "the player's switch is off";
         t.prefs.SetInt("SOUNDMUSIC1", 1);
         t.sound->CheckStartStopMusic();
         EXPECT_TRUE(music->IsPlaying());

         // Stopping drops the clip but keeps the player object, so the earlier pointer stays valid
         // for the checks below.
         t.sound->StopMusic();
         EXPECT_EQ(music->Clip(), nullptr);
         EXPECT_FALSE(music->IsPlaying());
         EXPECT_EQ(t.sound->AudioSourceMusics(), music) << "stopping keeps the player";
     },
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Sound, ::testing::ValuesIn(SOUND_CASES),
                         [](const ::testing::TestParamInfo<SoundCase>& param) { return param.param.name; });

using SoundPositional = SoundFixture;

TEST_F(SoundPositional, ChannelIsHeardFromItsNodeAndComesBackAfterTheNodeIsDestroyed) {
    Engine::SceneObject* node = scene.CreateObject("Enemy");
    // Five units away with a range of 10 gives a loss of (5 - 1) / (10 - 1) = 4/9, so the gain
    // expected below is about 0.556.
    node->SetPosition({5, 0, 0});
    // Read before the first play, so the later comparison counts just the voices this test adds.
    const size_t voicesBefore = Voices();

    // After volume and pitch come the node to follow, the distance at which the sound falls
    // silent, and the loop flag.
    sound->PlayEffect("StopTime", 1, 1, node, 10, true);
    AudioPlayer* hum = Channel("StopTime");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->Owner()->Parent(), node);
    EXPECT_EQ(hum->Owner()->LocalPosition(), Engine::Vec3{});
    EXPECT_FLOAT_EQ(hum->spatialBlend, 1);
    EXPECT_FLOAT_EQ(hum->maxDistance, 10);
    EXPECT_TRUE(hum->loop);
    Advance(1.0); // longer than the clip
    EXPECT_TRUE(hum->IsPlaying());
    // Heard from the scene's origin: full within 1 unit, silent at 10.
    EXPECT_NEAR(hum->CurrentSettings().gain, 1.0f - 4.0f / 9.0f, 1e-4f);

    sound->PlayEffect("LoseHit", 1, 1, node, 10);
    EXPECT_EQ(Channel("LoseHit")->Owner()->Parent(), node);
    EXPECT_TRUE(Channel("StopTime")->IsPlaying()) << "another channel";

    // Both players are children of the node and are destroyed with it, though the service keeps
    // their channel entries.
    scene.Destroy(node);
    // In the frame of the destruction the channel counts as gone already: a new one is made under the service.
    sound->PlayEffect("LoseHit");
    AudioPlayer* hit = Channel("LoseHit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Owner()->Parent(), sound->Owner());
    // Lets the destruction finish. The replacement LoseHit player must still be the channel's
    // player afterwards.
    Frames(1);

    EXPECT_EQ(Channel("StopTime"), nullptr);
    EXPECT_EQ(Channel("LoseHit"), hit);
    // The channel entry remains but its player is gone. These calls must pass over it without an
    // error, as the final error count confirms.
    sound->StopEffect("StopTime");
    sound->PauseEffect("StopTime");
    sound->UnpauseEffect("StopTime");
    sound->PauseAllEffects();
    sound->UnpauseAllEffects();
    hit->Stop();
    Advance(0.1);
    EXPECT_EQ(Voices(), voicesBefore + 1) << "the destroyed channels' voices are freed; the new one keeps its own";

    // Playing again fills the old entry with a new player under the service, with no trace of the
    // former node.
    sound->PlayEffect("StopTime");
    AudioPlayer* again = Channel("StopTime");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Owner()->Parent(), sound->Owner());
    EXPECT_EQ(again->Owner()->Name(), "AudioSourceEffects-StopTime");
    EXPECT_TRUE(again->IsPlaying());
    EXPECT_EQ(Plays("StopTime"), 2);
    // The second play came in the same frame as the first and still counted, so the interval does
    // not hold back a channel whose player is gone.
    EXPECT_EQ(Plays("LoseHit"), 2);
    EXPECT_EQ(SoundErrors(), 0);
}

// The game's own clips, as the loader reads them: each long enough and not too long, at a peak near -1 dBFS with
// no sample at full scale, centred on zero, and starting and ending without a click; the music's end leads into
// its start like any two neighbouring samples.
struct ShippedClip {
    // The folder selects which of the loader's two maps is searched; the two lengths are inclusive
    // bounds.
    const char* folder;
    const char* name;
    float minSeconds, maxSeconds;
};

const ShippedClip SHIPPED_CLIPS[] = {
    {"effects", "Win", 1.2f, 1.8f},      {"effects", "LoseHit", 0.4f, 0.8f},     {"effects", "LoseNoHit", 0.6f, 1.0f},
    {"effects", "StopTime", 0.4f, 0.8f}, {"effects", "ResumeTime", 0.35f, 0.7f}, {"musics", "Music", 16.0f, 30.0f},
};

using ShippedSounds = SoundFixture;

TEST_F(ShippedSounds, EveryClipIsThereAndCleanlyMade) {
    // The fixture adds no loader, so the service must have made this one itself.
    const SoundResourcesManager* rc = sound->ClipLoader();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->Owner()->Name(), "SoundResourcesManager");
    // Adding or removing a clip means changing these counts, the two log lines below and the table
    // above together.
    EXPECT_EQ(rc->effects.size(), 5u);
    EXPECT_EQ(rc->musics.size(), 1u);
    EXPECT_EQ(log.Count("[Sounds/Effects] : 5 AudioClip load !"), 1);
    EXPECT_EQ(log.Count("[Sounds/Musics] : 1 AudioClip load !"), 1);

    for (const ShippedClip& c : SHIPPED_CLIPS) {
        SCOPED_TRACE(c.name);
        const auto& clips = std::string(c.folder) == "effects" ? rc->effects : rc->musics;
        const auto it = clips.find(c.name);
        ASSERT_NE(it, clips.end());
        const Engine::AudioClip& clip = *it->second;
        EXPECT_EQ(clip.channels, 1);
        EXPECT_GE(clip.Length(), c.minSeconds);
        EXPECT_LE(clip.Length(), c.maxSeconds);
        const std::vector<int16_t>& s = clip.samples;
        // Stops before the code below, which needs a first and last sample and at least one step
        // between neighbours.
        ASSERT_GT(s.size(), 100u);

        // Doubles are needed here: a single squared sample can reach about 1.07 billion, so a
        // 32-bit sum would overflow after two of them.
        double sum = 0, squares = 0;
        int peak = 0, fullScale = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < s.size(); ++i) {
            const int v = s[i];
            sum += v;
            squares += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(v));
            // Both -32767 and -32768 count as full scale, matching the positive limit.
            if (v >= 32767 || v <= -32767)
                ++fullScale;
            if (i > 0)
                steps.push_back(std::abs(v - s[i - 1]));
        }
        const double n = static_cast<double>(s.size());
        // The allowed range of -1.5 to -0.5 dB means a peak between roughly 27571 and 30935. A
        // silent clip gives minus infinity and fails the lower bound.
        const double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_GT(peakDb, -1.5);
        EXPECT_LT(peakDb, -0.5);
        EXPECT_EQ(fullScale, 0) << "clipped";
        // The mean may stray from zero by about 65 sample units at most.
        EXPECT_LT(std::abs(sum / n) / 32768.0, 0.002) << "offset from zero";
        // The root mean square must exceed -24 dB, which is a level of roughly 2068.
        EXPECT_GT(20 * std::log10(std::sqrt(squares / n) / 32768.0), -24.0) << "too quiet to be a sound";

        std::sort(steps.begin(), steps.end());
        // The 99th percentile of the sorted steps; with 1000 steps this is index 990. It ignores
        // the few largest jumps, which would make the loop check too lenient.
        const int usualStep = steps[steps.size() * 99 / 100];
        if (std::string(c.folder) == "effects") {
            // 100 units are about 0.3 percent of full scale, close enough to silence for an effect
            // that plays once.
            EXPECT_LT(std::abs(s.front()), 100) << "clicks at its start";
            EXPECT_LT(std::abs(s.back()), 100) << "clicks at its end";
        } else {
            // The jump from the last sample back to the first is judged as one more step of the
            // waveform, so the track need not start or end near zero.
            EXPECT_LE(std::abs(s.back() - s.front()), usualStep) << "the loop jumps where it joins";
        }
    }
}

} // namespace
