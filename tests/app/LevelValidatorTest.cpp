/*
 * Feeds strings to the level-list parser and argument lists to the command-line parser, then
 * compares the parsed values or the refusal. Both are called directly, so a failure points at the
 * parsing itself.
 */
#include "app/LevelValidator.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(LevelList, ReadsNumbersRangesAndListsOnce) {
    struct Case {
        std::string list;
        std::vector<int> levels;
    };
    // Numbers keep the order they are written in and repeats are dropped: "4-5,1,4" expands to 4
    // and 5, adds 1 and skips the second 4.
    const Case cases[] = {{"3", {3}}, {"1-3", {1, 2, 3}}, {"2,5", {2, 5}}, {"4-5,1,4", {4, 5, 1}}, {"6-6", {6}}};
    for (const Case& c : cases) {
        std::vector<int> levels;
        std::string error;
        EXPECT_TRUE(Korvel::ParseLevelList(c.list, 6, levels, error)) << c.list << ": " << error;
        EXPECT_EQ(levels, c.levels) << c.list;
    }
    for (const std::string list : {"", "7", "0-2", "3-2", "1,,2", "a", "1-", "-1"}) {
        std::vector<int> levels;
        std::string error;
        EXPECT_FALSE(Korvel::ParseLevelList(list, 6, levels, error)) << list;
    }
}

TEST(LevelList, ValidatorOptionsNeedTheValidatorAndAShareWithinItsCount) {
    const auto parse = [](std::vector<const char*> args) {
        // argv[0] is the program's name, so it goes in front of the options under test.
        args.insert(args.begin(), "hourglass");
        return Korvel::ParseCommandLine(static_cast<int>(args.size()), args.data());
    };
    const auto ok = parse({"--validate-levels", "--levels", "1-3", "--jobs", "2", "--shard", "2/4", "--out", "o"});
    ASSERT_FALSE(ok.exit) << ok.output;
    EXPECT_EQ(ok.options.shard, std::make_pair(2, 4));
    EXPECT_EQ(ok.options.jobs, 2);
    EXPECT_EQ(ok.options.outDir, "o");
    EXPECT_EQ(parse({"--level", "4"}).options.level, 4);
    EXPECT_EQ(parse({"--levels", "1"}).exitCode, 2);
    // Shares count from 1, so with 4 of them both 0/4 and 5/4 are refused.
    for (const char* shard : {"0/4", "5/4", "1/0", "2", "a/b"})
        EXPECT_EQ(parse({"--validate-levels", "--shard", shard}).exitCode, 2) << shard;
}

} // namespace
