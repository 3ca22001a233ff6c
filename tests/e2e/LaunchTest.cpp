/*
 * Checks whole runs of the game from the outside: their exit code, printed output, dumps,
 * recordings and pictures. Each test writes what it needs into a temporary folder, runs the game
 * to its end and only then reads the results. Tests about stored values run the game more than
 * once, on the same data folder when values must carry over and on a fresh one when they must
 * start anew.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

TEST(Launch, TwoLaunchesOnOneDataFolderCountTwoAndKeepTheStoredLevel) {
    TempDir dir;
    const auto first =
        RunHourglass({"--frames", "5", "--data-dir", dir.File("data"), "--dump", dir.File("1.json")}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto d1 = ReadJson(dir.File("1.json"));
    EXPECT_EQ(d1["prefs"]["ZO_PLAYER_LAUNCH_COUNT"]["value"], 1);
    EXPECT_EQ(d1["state"], "Home");
    EXPECT_EQ(d1["registry"]["PLAYER"], "Game/Level1 (Copy)/Player");

    // Another program may have moved the player on in between: the store keeps whatever is there.
    const std::string db = dir.File("data") + "/preferences.db";
    // The UPDATE handles a store that already has LEVEL1 and the INSERT OR IGNORE one that lacks
    // it, so the value is 2 either way. This must come after the first run, which creates the
    // database, and needs the sqlite3 command-line tool: without it the shell returns a non-zero
    // status.
    ASSERT_EQ(std::system(("sqlite3 '" + db +
                           "' \"UPDATE preferences SET value = 2 WHERE key = 'LEVEL1'; "
                           "INSERT OR IGNORE INTO preferences(key, kind, value) VALUES('LEVEL1', 0, 2);\"")
                              .c_str()),
              0);

    const auto second =
        RunHourglass({"--frames", "5", "--data-dir", dir.File("data"), "--dump", dir.File("2.json")}, dir);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto d2 = ReadJson(dir.File("2.json"));
    EXPECT_EQ(d2["prefs"]["ZO_PLAYER_LAUNCH_COUNT"]["value"], 2);
    EXPECT_EQ(d2["prefs"]["LEVEL1"]["value"], 2);
    EXPECT_EQ(d2["registry"]["PLAYER"], "Game/Level2 (Copy)/Player") << "the course of the stored level";
    EXPECT_EQ(d2["prefs"]["TIMESTAMP1"], d1["prefs"]["TIMESTAMP1"]) << "the first-run time stays";
}

TEST(Launch, DumpShowsWatchedObjectsAndTheWholeLog) {
    TempDir dir;
    const auto run = RunHourglass(
        {"--frames", "3", "--data-dir", dir.File("data"), "--watch", "Game", "--dump", dir.File("d.json")}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto d = ReadJson(dir.File("d.json"));
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["objects"]["Game"]["components"][0]["type"], "Korvel::Game");
    EXPECT_EQ(d["objects"]["Game"]["components"][0]["fields"]["state"], "Home");
    // The line may stand anywhere in the log, so the whole log is searched.
    bool hubLine = false;
    for (const auto& line : d["log"])
        hubLine = hubLine || line["text"] == "ZOManager : Initialize !";
    EXPECT_TRUE(hubLine);
    EXPECT_TRUE(d["http"].is_array());
}

// --frame-stats sums up every 300 frames, and the frames left over when the run ends.
TEST(Launch, FrameStatsSumUpEachThreeHundredFramesAndTheRest) {
    TempDir dir;
    const auto run = RunHourglass({"--frames", "650", "--frame-stats", "--data-dir", dir.File("data")}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> counts;
    // Collects the word after each mark, so "frame time: 300 " gives "300". Searching on from at +
    // 1 keeps the same mark from being found again.
    for (size_t at = run.output.find("frame time: "); at != std::string::npos;
         at = run.output.find("frame time: ", at + 1)) {
        const size_t from = at + std::string("frame time: ").size();
        counts.push_back(run.output.substr(from, run.output.find(' ', from) - from));
        EXPECT_NE(run.output.find("median", from), std::string::npos);
    }
    // 650 frames make 300 + 300 + 50. Comparing the whole list also catches an extra summary or a
    // wrong order.
    EXPECT_EQ(counts, (std::vector<std::string>{"300", "300", "50"})) << run.output;
}

TEST(Launch, BadInputStopsWithOneClearLineAndANonZeroCode) {
    TempDir dir;
    // This script fails on its unknown key, while the next one uses only known keys and fails
    // because its tap names an object that does not exist.
    E2E::WriteText(dir.File("bad.json"), R"({"steps": [{"frame": 1, "jump": true}]})");
    E2E::WriteText(dir.File("ghost.json"), R"({"steps": [{"frame": 2, "tap": "Game/NoSuchButton"}]})");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case pairs the arguments with a piece of text that the output must contain, which names
    // the very thing that was wrong and not just that something failed.
    const Case cases[] = {
        {{"--frames", "x"}, "--frames"},
        {{"--script", dir.File("missing.json")}, "missing.json"},
        {{"--script", dir.File("bad.json")}, "unknown key 'jump'"},
        {{"--script", dir.File("ghost.json")}, "there is no object 'Game/NoSuchButton'"},
        {{"--content", dir.File("nowhere")}, "Scenes/Main.json"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", dir.File("data")});
        const auto run = RunHourglass(args, dir);
        EXPECT_NE(run.exitCode, 0) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

} // namespace

namespace {

TEST(Play, ATapOnPlayReachesThePlayingStateAndTheRecordingReplaysIt) {
    TempDir dir;
    E2E::WriteText(dir.File("play.json"), R"({"steps": [
        {"frame": 3, "tap": "Game/Canvas/MenuHome/bPlay"},
        {"frame": 6, "dump": ")" + dir.File("mid.json") +
                                              R"("},
        {"frame": 8, "quit": true}]})");
    const auto run = RunHourglass({"--script", dir.File("play.json"), "--data-dir", dir.File("data"), "--dump",
                                   dir.File("end.json"), "--record", dir.File("recorded.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto mid = ReadJson(dir.File("mid.json"));
    EXPECT_EQ(mid["state"], "Playing");
    // The step is set for frame 6 and runs before it, so the last finished frame is 5.
    EXPECT_EQ(mid["frame"], 5) << "a dump step runs before its frame";
    const auto end = ReadJson(dir.File("end.json"));
    EXPECT_EQ(end["state"], "Playing");
    EXPECT_EQ(end["screens"][1]["shown"], true) << "the in-game screen";
    EXPECT_EQ(end["prefs"]["ZO_PLAYER_GAME_COUNT"]["value"], 1);

    // A fresh folder lets the game count start from nothing again; on the first folder the replay
    // would count on from 1 and the comparison below would fail.
    TempDir again;
    const auto replay = RunHourglass(
        {"--script", dir.File("recorded.json"), "--data-dir", again.File("data"), "--dump", again.File("end.json")},
        again);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const auto replayed = ReadJson(again.File("end.json"));
    EXPECT_EQ(replayed["state"], end["state"]);
    // The replay is given no frame count, so ending on the same frame shows that the recording
    // carries the quit as well as the tap.
    EXPECT_EQ(replayed["frame"], end["frame"]);
    EXPECT_EQ(replayed["prefs"]["ZO_PLAYER_GAME_COUNT"], end["prefs"]["ZO_PLAYER_GAME_COUNT"]);
}

} // namespace

namespace {

TEST(Pictures, TheLastFrameAndScriptedScreenshotsArePngsOfTheScreenSize) {
    TempDir dir;
    E2E::WriteText(dir.File("shots.json"), R"({"steps": [{"frame": 4, "screenshot": ")" + dir.File("step.png") +
                                               R"("}, {"frame": 6, "quit": true}]})");
    const auto run = RunHourglass({"--script", dir.File("shots.json"), "--screen", "300x600", "--data-dir",
                                   dir.File("data"), "--screenshot", dir.File("last.png")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"step.png", "last.png"}) {
        std::ifstream png(dir.File(name), std::ios::binary);
        // A PNG starts with an 8-byte signature, whose bytes 1 to 3 spell PNG, then the IHDR
        // chunk's length and name in 4 bytes each. The width follows at byte 16 and the height at
        // byte 20, so 24 bytes are enough.
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        // A short read sets the stream's fail state, so this stops on a truncated file as well as
        // on a missing one.
        ASSERT_TRUE(png) << name;
        EXPECT_EQ(header[1], 'P');
        EXPECT_EQ(header[2], 'N');
        // PNG stores its numbers with the highest byte first: a width of 300 is 0, 0, 1, 44, which
        // gives 256 + 44.
        const auto be32 = [&](int at) {
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
        };
        EXPECT_EQ(be32(16), 300) << name;
        EXPECT_EQ(be32(20), 600) << name;
    }
}

} // namespace
