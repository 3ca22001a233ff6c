#include "framework/core/I18nManager.h"

#include "engine/core/Services.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/core/I18nElement.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

#include <algorithm>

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

const char* I18nManager::CodeOf(Engine::Language language) {
    using L = Engine::Language;
    switch (language) {
    case L::Afrikaans:
        return "AF";
    case L::Arabic:
        return "AR";
    case L::Bulgarian:
        return "BG";
    case L::Czech:
        return "CS";
    case L::Danish:
        return "DA";
    case L::German:
        return "DE";
    case L::Greek:
        return "EL";
    case L::Spanish:
    case L::Basque:
    case L::Catalan:
        return "ES";
    case L::Estonian:
        return "ET";
    case L::Finnish:
        return "FI";
    case L::Faroese:
        return "FO";
    case L::French:
        return "FR";
    case L::Hungarian:
        return "HU";
    case L::Indonesian:
        return "IN";
    case L::Icelandic:
        return "IS";
    case L::Italian:
        return "IT";
    case L::Hebrew:
        return "IW";
    case L::Japanese:
        return "JA";
    case L::Korean:
        return "KO";
    case L::Lithuanian:
        return "LT";
    case L::Latvian:
        return "LV";
    case L::Dutch:
        return "NL";
    case L::Norwegian:
        return "NO";
    case L::Polish:
        return "PL";
    case L::Portuguese:
        return "PT";
    case L::Romanian:
        return "RO";
    case L::Russian:
    case L::Belarusian:
    case L::Ukrainian:
        return "RU";
    case L::SerboCroatian:
        return "SH";
    case L::Slovak:
        return "SK";
    case L::Slovenian:
        return "SL";
    case L::Swedish:
        return "SV";
    case L::Thai:
        return "TH";
    case L::Turkish:
        return "TR";
    case L::Vietnamese:
        return "VI";
    case L::Chinese:
    case L::ChineseSimplified:
    case L::ChineseTraditional:
        return "ZH";
    case L::English:
    case L::Undetermined:
        break;
    }
    return "EN";
}

void I18nManager::InitLanguage() {
    ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    if (!data || data->HasLanguage())
        return;
    const Engine::DeviceInfo* device = Engine::Services::Get<Engine::DeviceInfo>();
    data->SetLanguage(CodeOf(device ? device->Facts().language : Engine::Language::Undetermined));
}

std::string I18nManager::StoredLanguage() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return data ? data->GetLanguage() : "EN";
}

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
    const int next = (found + 1) % static_cast<int>(loader->i18ns.size());
    SetLanguage(std::next(loader->i18ns.begin(), next)->first);

    for (I18nElement* element : Elements())
        element->UpdateText();
    // A bound call may change the calls themselves (a scene reload): raise the ones bound now.
    const std::vector<Engine::UiCall> calls = onChange;
    for (const Engine::UiCall& call : calls)
        call.Invoke();
}

std::shared_ptr<Engine::Sprite> I18nManager::GetCurrentStrite() const {
    const I18nResourcesManager* loader = i18NResourcesManager.Get();
    return loader ? loader->GetSprite(StoredLanguage()) : nullptr;
}

void I18nManager::AddElement(I18nElement* element) {
    if (!element)
        return;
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
