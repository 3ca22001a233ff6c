#pragma once

#include <string_view>

namespace Engine {

/// A language the device can be set to, as far as the game tells them apart. Languages outside this list read
/// as Undetermined.
enum class Language {
    Undetermined,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

/// The language's English name: "Catalan", "Serbo-Croatian", "Chinese (Simplified)", "Undetermined".
const char* LanguageName(Language language);
/// The language of an English name as LanguageName writes it; case, spaces, hyphens and brackets are ignored
/// ("serbocroatian", "Chinese Simplified"). Undetermined when no language has that name.
Language LanguageFromName(std::string_view name);
/// The language of a POSIX locale or language tag: "ca_ES.UTF-8" → Catalan, "he" → Hebrew, "zh_TW" → Chinese
/// (Traditional), "sr@latin" → Serbo-Croatian. Undetermined for "C", "POSIX", empty and unknown languages.
Language LanguageFromLocale(std::string_view locale);
/// The system language: `option` (the --lang value, a name or a locale) when not empty, else the first of the
/// environment variables LC_ALL, LC_MESSAGES and LANG that is set and not empty.
Language SystemLanguage(std::string_view option);

} // namespace Engine
