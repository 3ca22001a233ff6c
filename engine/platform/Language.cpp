/*
 * Turns language names, locale strings and environment settings into Language values, and values
 * back into English names. Two constant tables drive it: NAMES serves both directions between
 * value and name, and CODES maps language codes to values. SystemLanguage sits on top, trying an
 * explicit option first as a name and then as a locale, and otherwise the environment. Whatever
 * matches nothing comes back as Undetermined, so there is no separate error result.
 */
#include "engine/platform/Language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace Engine {
namespace {

// Each value appears once, so the lookup by value and the lookup by name agree. The array size
// must equal the number of rows: an extra row does not compile, while a missing one leaves a null
// name that LanguageFromName would try to read.
constexpr std::array<std::pair<Language, const char*>, 43> NAMES{{
    {Language::Undetermined, "Undetermined"},
    {Language::Afrikaans, "Afrikaans"},
    {Language::Arabic, "Arabic"},
    {Language::Basque, "Basque"},
    {Language::Belarusian, "Belarusian"},
    {Language::Bulgarian, "Bulgarian"},
    {Language::Catalan, "Catalan"},
    {Language::Chinese, "Chinese"},
    {Language::ChineseSimplified, "Chinese (Simplified)"},
    {Language::ChineseTraditional, "Chinese (Traditional)"},
    {Language::Czech, "Czech"},
    {Language::Danish, "Danish"},
    {Language::Dutch, "Dutch"},
    {Language::English, "English"},
    {Language::Estonian, "Estonian"},
    {Language::Faroese, "Faroese"},
    {Language::Finnish, "Finnish"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Greek, "Greek"},
    {Language::Hebrew, "Hebrew"},
    {Language::Hungarian, "Hungarian"},
    {Language::Icelandic, "Icelandic"},
    {Language::Indonesian, "Indonesian"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Korean, "Korean"},
    {Language::Latvian, "Latvian"},
    {Language::Lithuanian, "Lithuanian"},
    {Language::Norwegian, "Norwegian"},
    {Language::Polish, "Polish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Romanian, "Romanian"},
    {Language::Russian, "Russian"},
    {Language::SerboCroatian, "Serbo-Croatian"},
    {Language::Slovak, "Slovak"},
    {Language::Slovenian, "Slovenian"},
    {Language::Spanish, "Spanish"},
    {Language::Swedish, "Swedish"},
    {Language::Thai, "Thai"},
    {Language::Turkish, "Turkish"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::Vietnamese, "Vietnamese"},
}};

// ISO 639 codes, with the older ones ("iw", "in", "sh", "mo") that some systems still report.
constexpr std::array<std::pair<std::string_view, Language>, 48> CODES{{
    {"af", Language::Afrikaans},     {"ar", Language::Arabic},        {"eu", Language::Basque},
    {"be", Language::Belarusian},    {"bg", Language::Bulgarian},     {"ca", Language::Catalan},
    {"zh", Language::Chinese},       {"cs", Language::Czech},         {"da", Language::Danish},
    {"nl", Language::Dutch},         {"en", Language::English},       {"et", Language::Estonian},
    {"fo", Language::Faroese},       {"fi", Language::Finnish},       {"fr", Language::French},
    {"de", Language::German},        {"el", Language::Greek},         {"he", Language::Hebrew},
    {"iw", Language::Hebrew},        {"hu", Language::Hungarian},     {"is", Language::Icelandic},
    {"id", Language::Indonesian},    {"in", Language::Indonesian},    {"it", Language::Italian},
    {"ja", Language::Japanese},      {"ko", Language::Korean},        {"lv", Language::Latvian},
    {"lt", Language::Lithuanian},    {"no", Language::Norwegian},     {"nb", Language::Norwegian},
    {"nn", Language::Norwegian},     {"pl", Language::Polish},        {"pt", Language::Portuguese},
    {"ro", Language::Romanian},      {"mo", Language::Romanian},      {"ru", Language::Russian},
    {"sh", Language::SerboCroatian}, {"sr", Language::SerboCroatian}, {"hr", Language::SerboCroatian},
    {"bs", Language::SerboCroatian}, {"sk", Language::Slovak},        {"sl", Language::Slovenian},
    {"es", Language::Spanish},       {"sv", Language::Swedish},       {"th", Language::Thai},
    {"tr", Language::Turkish},       {"uk", Language::Ukrainian},     {"vi", Language::Vietnamese},
}};

/// Lower-case letters only, so that "Serbo-Croatian" and "serbo croatian" compare equal.
std::string Letters(std::string_view text) {
    // The unsigned casts here and in Lower are needed because the character functions are
    // undefined for negative values, which a plain char can hold for non-ASCII bytes.
    std::string out;
    for (const char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Unlike Letters, keeps digits and punctuation, so a code must match in full apart from its case.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes the one subtag after "zh", either a script or a territory, in any case: "CN" gives
// Simplified and "Hant" gives Traditional. An unknown one falls back to plain Chinese. Here "mo"
// is a territory, while in CODES the same letters are a language.
Language ChineseOf(std::string_view qualifier) {
    const std::string q = Lower(qualifier);
    if (q == "hans" || q == "cn" || q == "sg" || q == "my")
        return Language::ChineseSimplified;
    if (q == "hant" || q == "tw" || q == "hk" || q == "mo")
        return Language::ChineseTraditional;
    return Language::Chinese;
}

} // namespace

// A value without a row in NAMES gets the same text as Undetermined, so the result is never null.
// The strings are literals and need no freeing.
const char* LanguageName(Language language) {
    for (const auto& [value, name] : NAMES)
        if (value == language)
            return name;
    return "Undetermined";
}

// Compares letters only, so "chinese simplified" finds "Chinese (Simplified)": both reduce to
// "chinesesimplified". The whole name must match; "Chin" finds nothing.
Language LanguageFromName(std::string_view name) {
    const std::string wanted = Letters(name);
    // Input without letters, such as "" or "123", ends here without searching the table.
    if (wanted.empty())
        return Language::Undetermined;
    for (const auto& [value, english] : NAMES)
        if (Letters(english) == wanted)
            return value;
    return Language::Undetermined;
}

// Cuts off codeset and modifier, then looks up the part before the first "_" or "-". "de_AT.UTF-8"
// becomes "de_AT", then "de", and gives German. "C" and "POSIX" have no row in CODES and give
// Undetermined.
Language LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a tag such as zh-Hant-TW.
    const std::string_view head = locale.substr(0, locale.find_first_of(".@"));
    const size_t split = head.find_first_of("_-");
    const std::string code = Lower(head.substr(0, split));
    for (const auto& [iso, language] : CODES) {
        if (iso != code)
            continue;
        // Territory matters for Chinese alone, so "pt_BR" and "pt_PT" both give Portuguese. A bare
        // "zh" has no qualifier to examine and stays plain Chinese.
        if (language != Language::Chinese || split == std::string_view::npos)
            return language;
        // For "zh-Hant-TW" the rest is "Hant-TW", and only "Hant" is passed on.
        std::string_view rest = head.substr(split + 1);
        // A script (Hans, Hant) says more than a territory; it comes first in a tag.
        return ChineseOf(rest.substr(0, rest.find_first_of("_-")));
    }
    return Language::Undetermined;
}

// A non-empty option settles the result: if it is neither a known name nor a known locale, the
// answer is Undetermined and the environment is not consulted.
Language SystemLanguage(std::string_view option) {
    if (!option.empty()) {
        const Language named = LanguageFromName(option);
        // "German" is found as a name; "de" is not, and is then read as a locale.
        return named != Language::Undetermined ? named : LanguageFromLocale(option);
    }
    // The order is the POSIX precedence for message language. The first variable that is set and
    // not empty decides, even when its value is unknown: LC_ALL=C with LANG=de_DE gives
    // Undetermined, not German.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return LanguageFromLocale(value);
    }
    return Language::Undetermined;
}

} // namespace Engine
