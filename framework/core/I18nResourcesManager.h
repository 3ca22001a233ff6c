#pragma once

#include "engine/platform/Sprite.h"
#include "foundation/AResourcesManager.h"

#include <map>
#include <memory>
#include <string>

namespace Korvel::Tessel {

/// The text catalogue: one key → text table per language code, from the game's files in "I18n" completed by the
/// framework's base files in "I18nBase/", and the language flags in "Sprites/I18n/".
class I18nResourcesManager : public AResourcesManager {
    ENGINE_COMPONENT(I18nResourcesManager, AResourcesManager)
public:
    using Table = std::map<std::string, std::string>;

    static constexpr const char* FOLDER = "I18n";
    static constexpr const char* BASE_FOLDER = "I18nBase/";
    static constexpr const char* SPRITE_FOLDER = "Sprites/I18n/";

    /// Language code → table, in the order the resource folder lists the game's files (by name).
    std::map<std::string, Table> i18ns;

    /// The table of `lang`, or nullptr when the game ships no file for it.
    const Table* GetStrings(const std::string& lang) const;
    /// The text of `key` in `lang`; `key` itself when the language or the key is missing.
    std::string GetString(const std::string& key, const std::string& lang) const;
    /// The flag of `lang`, or nullptr when there is none.
    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& lang) const;

    /// Parses a language file: a JSON object whose members are all strings. False, with `error` naming `file` and
    /// the JSON location, for anything else.
    static bool ParseTable(const std::string& text, const std::string& file, Table& out, std::string& error);

protected:
    /// The registry set-up, then every table.
    void OnCreate() override;

private:
    void LoadTables();
};

} // namespace Korvel::Tessel
