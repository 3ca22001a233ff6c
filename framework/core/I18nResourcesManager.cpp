/*
 * Builds the text tables once, at creation, and afterwards only answers lookups from them. Each
 * game file is parsed strictly and then completed with the base file of the same code, so a
 * language exists here only if the game has a valid file for it. Flags are loaded on request
 * instead.
 */
#include "framework/core/I18nResourcesManager.h"

#include "engine/core/Json.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(I18nResourcesManager) {
    t.Order(-10);
}

void I18nResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    LoadTables();
}

bool I18nResourcesManager::ParseTable(const std::string& text, const std::string& file, Table& out,
                                      std::string& error) {
    Engine::Json doc;
    // parse_error derives from exception, so it has to be caught first; otherwise its byte
    // position would be lost to the general handler.
    try {
        doc = Engine::Json::parse(text);
    } catch (const Engine::Json::parse_error& e) {
        error = file + ": not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const Engine::Json::exception&) {
        // A number too large for a double.
        error = file + ": not valid JSON (a number out of range)";
        return false;
    }
    if (!doc.is_object()) {
        error = file + ": / is not an object of texts";
        return false;
    }
    // Filled locally and moved to the output only at the end, so a failure on a later member
    // leaves the caller's table untouched.
    Table table;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            error = file + ": " + Engine::JsonPointerMember("", key) + " is not a string";
            return false;
        }
        table[key] = value.get<std::string>();
    }
    out = std::move(table);
    return true;
}

void I18nResourcesManager::LoadTables() {
    for (const auto& [code, file] : LoadDictionary<Engine::TextAsset>(FOLDER)) {
        std::string error;
        Table table;
        // A broken file leaves its language out rather than half translated.
        if (!ParseTable(file->text, std::string(FOLDER) + "/" + code, table, error)) {
            Engine::Log::Error("[I18N] " + error);
            continue;
        }
        const std::string basePath = BASE_FOLDER + code;
        // The base file is optional, and a broken one costs only its own texts. For example, a
        // game table with play = "Go" and a base table with play = "Play" and quit = "Quit" end up
        // as play = "Go" and quit = "Quit", because insert skips keys that are present.
        if (const Engine::TextAsset* base = Load<Engine::TextAsset>(basePath)) {
            Table baseTable;
            if (ParseTable(base->text, basePath, baseTable, error))
                table.insert(baseTable.begin(), baseTable.end()); // keeps the game's own texts
            else
                Engine::Log::Error("[I18N] " + error);
        }
        i18ns[code] = std::move(table);
    }
}

// The pointer leads into i18ns itself, so it is valid only while that entry stays in the map.
const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
    const auto it = i18ns.find(lang);
    return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) const {
    const Table* table = GetStrings(lang);
    if (!table)
        return key;
    const auto it = table->find(key);
    return it == table->end() ? key : it->second;
}

std::shared_ptr<Engine::Sprite> I18nResourcesManager::GetSprite(const std::string& lang) const {
    Engine::Resources* resources = Engine::Services::Get<Engine::Resources>();
    // The code comes from the preference store: only a plain name may become a path.
    if (!resources || !Engine::Resources::IsValidPath(lang) || lang.find('/') != std::string::npos)
        return nullptr;
    return resources->Load<Engine::Sprite>(SPRITE_FOLDER + lang);
}

} // namespace Korvel::Tessel
