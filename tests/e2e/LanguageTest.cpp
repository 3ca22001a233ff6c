/*
 * Starts the game twice on one data folder under different languages, and checks in each dump both
 * the stored language code and the text that the Play label really shows.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

const char* const LABEL = "Game/Canvas/MenuHome/bPlay/Label";

// Without a text component the placeholder comes back, so the comparison fails and shows it.
std::string LabelText(const Engine::Json& dump) {
    for (const auto& component : dump["objects"][LABEL]["components"])
        if (component["type"] == "Engine::Text")
            return component["fields"]["text"];
    return "(no text)";
}

TEST(LanguageChoice, FirstStartTakesTheSystemLanguageAndLaterStartsKeepIt) {
    TempDir dir;
    const auto first = RunHourglass({"--frames", "3", "--lang", "Hebrew", "--data-dir", dir.File("data"), "--watch",
                                     LABEL, "--dump", dir.File("1.json")},
                                    dir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto d1 = ReadJson(dir.File("1.json"));
    EXPECT_EQ(d1["prefs"]["LANGUAGE1"]["value"], "IW");
    EXPECT_EQ(LabelText(d1), "שחק");

    // German differs from what the first start stored, so taking the language from the option
    // again would change both the code and the label.
    const auto second = RunHourglass({"--frames", "3", "--lang", "German", "--data-dir", dir.File("data"), "--watch",
                                      LABEL, "--dump", dir.File("2.json")},
                                     dir);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto d2 = ReadJson(dir.File("2.json"));
    EXPECT_EQ(d2["prefs"]["LANGUAGE1"]["value"], "IW") << "the stored language stays";
    EXPECT_EQ(LabelText(d2), "שחק");
}

} // namespace
