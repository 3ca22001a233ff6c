/*
 * Checks how locale strings and language names become a Language, and which source decides the
 * system language. The mapping tests are plain tables and a round trip. The last test changes the
 * process environment, so its fixture clears the locale variables first and restores them
 * afterwards.
 */
#include "engine/platform/Language.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using Engine::Language;

namespace {

TEST(Language, LocalesMapToLanguages) {
    struct Case {
        const char* locale;
        Language language;
    };
    // The encoding after a dot and the modifier after an at sign don't count, nor does letter
    // case. "iw" and "in" are the old codes for Hebrew and Indonesian. For Chinese the rest
    // matters: the script in "zh-Hant-CN" outweighs its region, which alone would mean simplified.
    const Case cases[] = {
        {"ca_ES.UTF-8", Language::Catalan},
        {"he", Language::Hebrew},
        {"iw_IL", Language::Hebrew},
        {"in_ID", Language::Indonesian},
        {"id_ID.UTF-8", Language::Indonesian},
        {"eu_ES@euro", Language::Basque},
        {"sr_RS@latin", Language::SerboCroatian},
        {"hr_HR", Language::SerboCroatian},
        {"nb_NO.UTF-8", Language::Norwegian},
        {"pt_BR", Language::Portuguese},
        {"EN_us", Language::English},
        {"zh", Language::Chinese},
        {"zh_CN.UTF-8", Language::ChineseSimplified},
        {"zh_TW.Big5", Language::ChineseTraditional},
        {"zh-Hant-CN", Language::ChineseTraditional},
        {"uk_UA", Language::Ukrainian},
        {"C", Language::Undetermined},
        {"POSIX", Language::Undetermined},
        {"C.UTF-8", Language::Undetermined},
        {"", Language::Undetermined},
        {"hi_IN", Language::Undetermined},
        {"xx", Language::Undetermined},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Language, EveryNameReadsBackAsItsLanguage) {
    // Runs from 0 to Vietnamese; a language numbered after it would need a new bound here.
    for (int i = 0; i <= static_cast<int>(Language::Vietnamese); ++i) {
        const auto language = static_cast<Language>(i);
        EXPECT_EQ(Engine::LanguageFromName(Engine::LanguageName(language)), language) << Engine::LanguageName(language);
    }
    EXPECT_STREQ(Engine::LanguageName(Language::SerboCroatian), "Serbo-Croatian");
    EXPECT_EQ(Engine::LanguageFromName("chinese simplified"), Language::ChineseSimplified);
    EXPECT_EQ(Engine::LanguageFromName("Klingon"), Language::Undetermined);
}

/// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, distinct from one set to empty text. The
            // value is copied because the pointer from getenv may not outlive the unsetenv below.
            _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // _saved was filled in the order of NAMES, so one index serves both.
        for (size_t i = 0; i < std::size(NAMES); ++i) {
            if (_saved[i])
                setenv(NAMES[i], _saved[i]->c_str(), 1);
            else
                unsetenv(NAMES[i]);
        }
    }

    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> _saved;
};

TEST_F(LocaleEnvironment, TheOptionWinsThenLcAllThenLcMessagesThenLang) {
    EXPECT_EQ(Engine::SystemLanguage(""), Language::Undetermined);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Engine::SystemLanguage(""), Language::French);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(Engine::SystemLanguage(""), Language::German);
    // A variable that is set but empty counts as unset, so LC_MESSAGES still decides.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Engine::SystemLanguage(""), Language::German);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Engine::SystemLanguage(""), Language::Japanese);
    EXPECT_EQ(Engine::SystemLanguage("Catalan"), Language::Catalan);
    // The option may be a locale as well as a language name.
    EXPECT_EQ(Engine::SystemLanguage("he_IL"), Language::Hebrew);
    // An unknown option does not fall back to LC_ALL, which still says Japanese here.
    EXPECT_EQ(Engine::SystemLanguage("Elvish"), Language::Undetermined);
}

} // namespace
