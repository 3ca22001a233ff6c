#pragma once

#include "engine/platform/Language.h"
#include "engine/platform/Sprite.h"
#include "engine/ui/UiCall.h"
#include "framework/core/BaseManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Tessel {

class I18nElement;
class I18nResourcesManager;

/// Answers the translated labels in the stored language, chooses the language at the first start and steps
/// through the languages for the settings panel's language button.
class I18nManager : public BaseManager {
    ENGINE_COMPONENT(I18nManager, BaseManager)
public:
    Engine::Handle<I18nResourcesManager> i18NResourcesManager; ///< the table loader; set in the scene
    /// Raised after NextLanguages switched languages; bound in the scene.
    std::vector<Engine::UiCall> onChange;

    /// The text of `key` in the stored language; `key` itself when that text is missing or empty.
    std::string GetString(const std::string& key) const;
    /// The stored code when a table exists for it, otherwise "EN".
    std::string GetLanguage() const;
    /// Stores `lang`; the labels keep their texts until the next refresh.
    void SetLanguage(const std::string& lang);
    /// Stores the language after the stored one in the loader's order (the first when the stored one has no
    /// table), retranslates every registered label, then raises onChange.
    void NextLanguages();
    /// The flag of the stored language, or nullptr.
    std::shared_ptr<Engine::Sprite> GetCurrentStrite() const;
    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);
    /// At the first start, stores the code of the system language; does nothing once a language is stored.
    void InitLanguage();

    /// The code that a system language selects: "ES" for Spanish, Basque and Catalan, "RU" for Russian,
    /// Belarusian and Ukrainian, "IW" for Hebrew, "IN" for Indonesian, "EN" for English and any language
    /// without a code of its own.
    static const char* CodeOf(Engine::Language language);

    /// The labels registered now, in registration order (those destroyed since are skipped).
    std::vector<I18nElement*> Elements() const;

protected:
    /// Locates the hub, then chooses the language.
    void OnCreate() override;

private:
    std::string StoredLanguage() const;

    std::vector<Engine::Handle<I18nElement>> _elements;
};

} // namespace Korvel::Tessel
