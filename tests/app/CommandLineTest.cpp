/*
 * Checks how command-line arguments become run options or an early exit. Each case goes through
 * Parse and then looks at the exit flag, the exit code and the output, or at the options when the
 * run may go on.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The program name goes in front because the parser takes arguments in the form main receives
// them, with the first entry not an option. The vector is a copy, so the caller's list stays as it
// was.
Korvel::ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "hourglass");
    return Korvel::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsRunOptions) {
    const auto r = Parse({"--headless", "--frames", "120", "--seed", "7", "--watch", "Game", "--watch", "Hub",
                          "--screen", "576x1248", "--frame-time", "0.02"});
    // An assertion, since the options mean little after a refused parse; the output is printed to
    // show the reason.
    ASSERT_FALSE(r.exit) << r.output;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.watch, (std::vector<std::string>{"Game", "Hub"}));
    ASSERT_TRUE(r.options.screen);
    EXPECT_EQ(r.options.screen->first, 576);
    EXPECT_EQ(r.options.screen->second, 1248);
    EXPECT_DOUBLE_EQ(r.options.frameTime, 0.02);
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
    const auto help = Parse({"--help"});
    EXPECT_TRUE(help.exit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("--script"), std::string::npos);

    const auto version = Parse({"--version"});
    EXPECT_TRUE(version.exit);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, Korvel::VersionLine() + "\n");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the line free.
    EXPECT_EQ(Korvel::VersionLine().rfind("Hourglass Dash ", 0), 0u);
}

TEST(CommandLine, ImportConfigTakesTheRecordItRewrites) {
    const std::string record = std::string(HD_SOURCE_DIR) + "/content/Resources/ZOConfigData.json";
    const auto r = Parse({"--import-config", "--config-data", record.c_str()});
    ASSERT_FALSE(r.exit) << r.output;
    EXPECT_TRUE(r.options.importConfig);
    EXPECT_EQ(r.options.configDataFile, record);
    EXPECT_NE(Parse({"--help"}).output.find("--import-config"), std::string::npos);

    // The record option is refused without the import it belongs to, and the message has to name
    // the option that is lacking.
    const auto alone = Parse({"--config-data", record.c_str()});
    EXPECT_TRUE(alone.exit);
    EXPECT_NE(alone.exitCode, 0);
    EXPECT_NE(alone.output.find("--import-config"), std::string::npos) << alone.output;
}

TEST(CommandLine, BadValuesAreRefusedWithAClearLine) {
    // "0x10" has the right form, width by height, but a width of zero; "big" lacks the form
    // altogether. The two file cases name paths that must not exist on the machine running the
    // test.
    for (const auto& args :
         std::vector<std::vector<const char*>>{{"--screen", "big"},
                                               {"--screen", "0x10"},
                                               {"--frames", "-3"},
                                               {"--no-such-option"},
                                               {"--script", "/no/such/file.json"},
                                               {"--import-config", "--config-data", "/no/such/record.json"}}) {
        const auto r = Parse(args);
        EXPECT_TRUE(r.exit) << args[0];
        EXPECT_NE(r.exitCode, 0) << args[0];
        EXPECT_EQ(r.output.rfind("hourglass: ", 0), 0u) << r.output;
    }
}

} // namespace
