/*
 * Turns keys into texts by combining two sources: the language code kept by ZODataManager and the
 * tables held by I18nResourcesManager. The code is asked for again on each lookup, so this class
 * holds no copy of the current language. Creation stores a first code derived from the device,
 * NextLanguages moves it on, and the registered I18nElement labels then fetch their texts again.
 * Without a hub or data manager, lookups use "EN" and a change of language is dropped.
 */
#include "framework/core/I18nManager.h"

#include "engine/core/Services.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/core/I18nElement.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Korvel::Tessel {

ENGINE_REGISTER(I18nManager) {
    t.Order(-10)
        .Field("i18NResourcesManager", &I18nManager::i18NResourcesManager)
        .Field("onChange", &I18nManager::onChange);
}

void I18nManager::OnCreate() {
    BaseManager::OnCreate();
    InitLanguage();
}

namespace {

using L = Engine::Language;

// English, an undetermined language and every language not listed here read as "EN".
constexpr std::array<std::pair<const char*, L>, 41> CODES{{
    {"AF", L::Afrikaans},
    {"AR", L::Arabic},
    {"BG", L::Bulgarian},
    {"CS", L::Czech},
    {"DA", L::Danish},
    {"DE", L::German},
    {"EL", L::Greek},
    {"ES", L::Spanish},
    {"ES", L::Basque},
    {"ES", L::Catalan},
    {"ET", L::Estonian},
    {"FI", L::Finnish},
    {"FO", L::Faroese},
    {"FR", L::French},
    {"HU", L::Hungarian},
    {"IN", L::Indonesian},
    {"IS", L::Icelandic},
    {"IT", L::Italian},
    {"IW", L::Hebrew},
    {"JA", L::Japanese},
    {"KO", L::Korean},
    {"LT", L::Lithuanian},
    {"LV", L::Latvian},
    {"NL", L::Dutch},
    {"NO", L::Norwegian},
    {"PL", L::Polish},
    {"PT", L::Portuguese},
    {"RO", L::Romanian},
    {"RU", L::Russian},
    {"RU", L::Belarusian},
    {"RU", L::Ukrainian},
    {"SH", L::SerboCroatian},
    {"SK", L::Slovak},
    {"SL", L::Slovenian},
    {"SV", L::Swedish},
    {"TH", L::Thai},
    {"TR", L::Turkish},
    {"VI", L::Vietnamese},
    {"ZH", L::Chinese},
    {"ZH", L::ChineseSimplified},
    {"ZH", L::ChineseTraditional},
}};

} // namespace

// Searches CODES by language and not by code, since one code can stand for several languages:
// Catalan and Basque both give "ES". A language that is not listed, such as Undetermined, falls
// through to "EN".
const char* I18nManager::CodeOf(Engine::Language language) {
    for (const auto& [code, value] : CODES)
        if (value == language)
            return code;
    return "EN";
}

void I18nManager::InitLanguage() {
    ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    // A code that is already stored wins over the device's language, so this never overrides an
    // earlier choice.
    if (!data || data->HasLanguage())
        return;
    const Engine::DeviceInfo* device = Engine::Services::Get<Engine::DeviceInfo>();
    data->SetLanguage(CodeOf(device ? device->Facts().language : Engine::Language::Undetermined));
}

std::string I18nManager::StoredLanguage() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return data ? data->GetLanguage() : "EN";
}

// Looks only in the stored language's table. English is no fallback here: when the stored code has
// no table, the key itself comes back, just as it does for a missing or empty text.
std::string I18nManager::GetString(const std::string& key) const {
    const I18nResourcesManager* loader = i18NResourcesManager.Get();
    const I18nResourcesManager::Table* table = loader ? loader->GetStrings(StoredLanguage()) : nullptr;
    if (!table)
        return key;
    const auto it = table->find(key);
    return it == table->end() || it->second.empty() ? key : it->second;
}

std::string I18nManager::GetLanguage() const {
    const std::string stored = StoredLanguage();
    const I18nResourcesManager* loader = i18NResourcesManager.Get();
    return loader && loader->GetStrings(stored) ? stored : "EN";
}

void I18nManager::SetLanguage(const std::string& lang) {
    if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr)
        data->SetLanguage(lang);
}

void I18nManager::NextLanguages() {
    const I18nResourcesManager* loader = i18NResourcesManager.Get();
    if (!loader || loader->i18ns.empty())
        return;
    const std::string stored = StoredLanguage();
    int found = -1;
    int index = 0;
    for (const auto& entry : loader->i18ns) {
        if (entry.first == stored)
            found = index;
        ++index;
    }
    // With tables EN, ES and FR and FR stored, found is 2 and (2 + 1) % 3 gives 0, so the choice
    // wraps round to EN. A stored code without a table leaves found at -1, which also gives 0.
    const int next = (found + 1) % static_cast<int>(loader->i18ns.size());
    // This must come before the refresh below, because UpdateText reads the stored code through
    // GetString.
    SetLanguage(std::next(loader->i18ns.begin(), next)->first);

    for (I18nElement* element : Elements())
        element->UpdateText();
    // A bound call may change the calls themselves (a scene reload): raise the ones bound now.
    const std::vector<Engine::UiCall> calls = onChange;
    for (const Engine::UiCall& call : calls)
        call.Invoke();
}

// Asks for the flag of the stored code as it stands, without the "EN" fallback that GetLanguage
// applies.
std::shared_ptr<Engine::Sprite> I18nManager::GetCurrentStrite() const {
    const I18nResourcesManager* loader = i18NResourcesManager.Get();
    return loader ? loader->GetSprite(StoredLanguage()) : nullptr;
}

void I18nManager::AddElement(I18nElement* element) {
    if (!element)
        return;
    // Handles whose label has gone are dropped on each registration, which keeps the list from
    // filling up with dead entries.
    std::erase_if(_elements, [](const Engine::Handle<I18nElement>& e) { return !e; });
    _elements.emplace_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
    std::erase_if(_elements, [element](const Engine::Handle<I18nElement>& e) { return !e || e.Get() == element; });
}

std::vector<I18nElement*> I18nManager::Elements() const {
    std::vector<I18nElement*> alive;
    for (const Engine::Handle<I18nElement>& e : _elements)
        if (I18nElement* element = e.Get())
            alive.push_back(element);
    return alive;
}

} // namespace Korvel::Tessel
