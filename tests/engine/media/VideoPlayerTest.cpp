/*
 * Drives a video player frame by frame and checks its states, the pictures it shows, its clock,
 * its log lines and the addresses it accepts. Decoding runs on another thread, so a test starts
 * the player, then hands a condition to RunUntil, which alternates short sleeps and scene frames
 * until the condition holds. PlayUntil builds on that and reads a grey marker out of the texture
 * to list the pictures seen. The player, its scene and the log are shared within a test, so tests
 * with several cases clear or stop them between cases.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/media/MediaTypes.h"
#include "support/LoopbackServer.h"
#include "support/SceneFixture.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using State = Engine::VideoPlayer::State;

// clip.mp4: 20 pictures of 96 x 64 at 10 per second, picture i with its top-left 16 x 16 pixels in the grey
// 20 + 10 i (tools/video/MakeClip.cpp --marker).
constexpr int CLIP_PICTURES = 20;
constexpr double CLIP_SECONDS = 2.0;

std::string DataFile(const char* name) {
    return std::string(HD_TEST_DATA) + "/" + name;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VideoPlayerTest : public TestSupport::SceneFixture {
public:
    // The media types are registered before the component is added to the object.
    VideoPlayerTest() {
        Engine::RegisterMediaTypes();
        player = scene.CreateObject("Video")->AddComponent<Engine::VideoPlayer>();
    }

    /// Runs frames until `done` holds, sleeping a little between them so that the decoder thread gets ahead; gives
    /// up after 10 s of real time (the decoder's pace is the machine's, not the scene's).
    template <class Done> bool RunUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame and ahead of the time limit, so one that
        // already holds runs no frame and one met late still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        return true;
    }

    /// Which picture of clip.mp4 the texture holds, from its marker's grey; -1 without a picture.
    int Picture() const {
        const auto& texture = player->texture();
        if (!texture || texture->pixels.empty())
            return -1;
        // Reads the first channel of the pixel at (8, 8), the middle of the marker, at four bytes
        // a pixel. Rounding absorbs small compression errors: a grey of 73 gives 5.3, so picture
        // 5.
        const int grey = texture->pixels[(8 * texture->width + 8) * 4];
        return static_cast<int>(std::lround((grey - 20) / 10.0));
    }

    /// The pictures shown while the clip plays until `stop`, each once in the order they came.
    template <class Stop> std::vector<int> PlayUntil(Stop stop) {
        std::vector<int> seen;
        // A timeout is recorded as a failure but the list is still returned, so the caller's
        // comparison shows how far the clip got. The picture is noted before stop is asked, so the
        // one that ends the run is included.
        EXPECT_TRUE(RunUntil([&] {
            const int shown = Picture();
            // Only a repeat of the last entry is dropped: picture 0 is listed again when a loop
            // comes round, and a skipped picture leaves a gap.
            if (shown >= 0 && (seen.empty() || seen.back() != shown))
                seen.push_back(shown);
            return stop();
        }));
        return seen;
    }
    std::string LogText() const {
        std::string text;
        for (const Engine::LogLine& line : log.Lines())
            text += line.text + "\n";
        return text;
    }

    Engine::VideoPlayer* player = nullptr;
};

// The end is left out: Range(0, 3) is 0, 1, 2. It is empty when from is not below to.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST_F(VideoPlayerTest, PreparesOffTheFrameLoopThenPlaysEveryPictureOnceAndStopsOnTheLast) {
    player->url = DataFile("clip.mp4");
    player->isLooping = false;
    player->Prepare();
    // No frame runs between Prepare and these two checks, so they see what the call itself leaves
    // behind.
    EXPECT_EQ(player->GetState(), State::Preparing);
    EXPECT_EQ(player->texture(), nullptr) << "nothing is decoded within Prepare";

    ASSERT_TRUE(RunUntil([&] { return player->GetState() == State::Prepared; }));
    ASSERT_NE(player->texture(), nullptr);
    EXPECT_EQ(player->texture()->width, 96);
    EXPECT_EQ(player->texture()->height, 64);
    EXPECT_EQ(Picture(), 0) << "the first picture shows once prepared";
    Frames(30);
    EXPECT_EQ(Picture(), 0) << "and stays until Play";

    player->Play();
    // Picture 0 is already on the texture, and PlayUntil looks before it runs a frame, so the list
    // starts at 0.
    const std::vector<int> seen = PlayUntil([&] { return player->GetState() == State::Ended; });
    EXPECT_EQ(seen, Range(0, CLIP_PICTURES));
    EXPECT_EQ(player->FramesShown(), CLIP_PICTURES);
    // Time stands at the start of the last picture, 19 / 10 = 1.9, not at the clip's full length
    // of 2.
    EXPECT_NEAR(player->Time(), CLIP_SECONDS - 0.1, 1e-6);
    Frames(10);
    EXPECT_EQ(Picture(), CLIP_PICTURES - 1) << "the last picture stays";

    // Play after the end starts again from the first picture.
    player->Play();
    // Playing alone would not prove the restart, as the texture held picture 19 when Play was
    // called.
    ASSERT_TRUE(RunUntil([&] { return player->IsPlaying() && Picture() == 0; }));
}

TEST_F(VideoPlayerTest, ALoopingClipGoesBackToItsFirstPictureAndItsTimeGoesOn) {
    player->url = DataFile("clip.mp4");
    player->Play();
    // Time goes on past 2.0 in the second round, where picture 3 starts at 2.3 and picture 4 at
    // 2.4. The limit of 2.35 falls between them, clear of rounding, so five pictures of that round
    // are expected.
    const std::vector<int> seen = PlayUntil([&] { return player->Time() >= CLIP_SECONDS + 0.35; });
    std::vector<int> expected = Range(0, CLIP_PICTURES);
    for (int i = 0; i < 5; ++i)
        expected.push_back(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(player->GetState(), State::Playing);
}

TEST_F(VideoPlayerTest, TheClipFollowsItsClockAndHoldsWhilePaused) {
    struct Case {
        const char* name;
        Engine::VideoPlayer::Clock clock;
        bool paused;
        bool moves; ///< while the time scale is 0
    };
    const Case cases[] = {{"real time", Engine::VideoPlayer::Clock::Real, false, true},
                          {"game time", Engine::VideoPlayer::Clock::Game, false, false},
                          {"paused", Engine::VideoPlayer::Clock::Real, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves all the cases, so each begins by stopping the clip the previous one
        // left running or paused.
        player->Stop();
        player->url = DataFile("clip.mp4");
        player->clock = c.clock;
        player->Play();
        ASSERT_TRUE(RunUntil([&] { return player->IsPlaying(); }));
        // Time is frozen only once the clip plays, so preparation runs at the normal scale, and
        // the start time is read after any pause.
        scene.GetTime().SetTimeScale(0);
        if (c.paused)
            player->Pause();
        const double start = player->Time();
        if (c.moves) {
            EXPECT_TRUE(RunUntil([&] { return player->Time() > start; }));
        } else {
            for (int i = 0; i < 60; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Frames(1);
            }
            // Exact equality is meant: a held clock does not creep at all.
            EXPECT_EQ(player->Time(), start);
        }
        scene.GetTime().SetTimeScale(1);
    }
}

TEST_F(VideoPlayerTest, AddressesOtherThanFilesAndWebAddressesAreRefused) {
    struct Case {
        std::string url;
        bool playable;
    };
    // A colon counts as a scheme only when no slash comes before it: "./c:lip.mp4" is a file while
    // "concat:" and "pipe:" are refused. A web address also needs a host, and spaces and line
    // breaks are refused.
    const Case cases[] = {
        {"/data/clip.mp4", true},
        {"videos/clip.mp4", true},
        {"./c:lip.mp4", true},
        {"http://cdn.example.com/clip.mp4", true},
        {"https://cdn.example.com/clip.mp4?v=2", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/clip.mp4", false},
        {"rtmp://example.com/live", false},
        {"concat:a.mp4|b.mp4", false},
        {"data:video/mp4;base64,AAAA", false},
        {"pipe:0", false},
        {"http://", false},
        {"https://cdn.example.com/a clip.mp4", false},
        {"clip\n.mp4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Engine::VideoPlayer::IsPlayableAddress(c.url), c.playable);
        // Playable addresses are only asked about, never opened, so this test needs neither those
        // files nor a network.
        if (c.playable)
            continue;
        log.Sink().Clear();
        player->url = c.url;
        player->Prepare();
        EXPECT_EQ(player->GetState(), State::Failed) << "at once, with no thread started";
        EXPECT_EQ(log.Count("[VideoPlayer] cannot play"), 1);
        Frames(3);
        // Counts any line of the player, not just the refusal, so later frames must neither repeat
        // it nor add another.
        EXPECT_EQ(log.Count("[VideoPlayer]"), 1);
        EXPECT_FALSE(player->IsPrepared());
    }
}

TEST_F(VideoPlayerTest, ABrokenOrMissingClipIsLoggedOnceAndLeavesThePlayerStopped) {
    for (const char* name : {"notavideo.mp4", "truncated.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        log.Sink().Clear();
        player->url = DataFile(name);
        player->Play();
        // These addresses have an acceptable form, so the failure may come some frames after Play
        // and has to be waited for.
        ASSERT_TRUE(RunUntil([&] { return player->GetState() == State::Failed; }));
        Frames(10);
        EXPECT_EQ(log.Count("[VideoPlayer] cannot play '" + DataFile(name) + "'"), 1) << LogText();
        EXPECT_FALSE(player->IsPrepared());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->Error().empty());
    }
    EXPECT_EQ(player->texture(), nullptr);
}

TEST_F(VideoPlayerTest, PlaysOverHttpAndAServerThatNeverAnswersHoldsNoFrameUp) {
    // Being a local, the server is destroyed before the fixture and its scene, while the decoder
    // stopped last may still be finishing.
    TestSupport::LoopbackServer server;
    server.Route("/clip.mp4", 200, ReadBytes(DataFile("clip.mp4")));
    player->url = server.Address() + "/clip.mp4";
    player->isLooping = false;
    player->Play();
    const std::vector<int> seen = PlayUntil([&] { return player->GetState() == State::Ended; });
    EXPECT_EQ(seen, Range(0, CLIP_PICTURES));

    log.Sink().Clear();
    player->url = server.Address() + "/missing.mp4";
    player->Play();
    ASSERT_TRUE(RunUntil([&] { return player->GetState() == State::Failed; }));
    EXPECT_EQ(log.Count("[VideoPlayer] cannot play"), 1);

    player->url = server.Address() + "/never";
    player->Play();
    Frames(30);
    // An error reply would have led to Failed, as with the missing clip above.
    EXPECT_EQ(player->GetState(), State::Preparing) << "the frames went on while the server said nothing";
    player->Stop();
    EXPECT_EQ(player->GetState(), State::Stopped);
    // The stopped decoder is let go of at once and joined when it has noticed; the scene's end waits for it.
}

} // namespace
