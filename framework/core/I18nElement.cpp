/*
 * Takes the designed text of the label on its object as a translation key and replaces it with the
 * text that I18nManager gives. Registering with that manager is what lets NextLanguages call
 * UpdateText again on each living label after a switch.
 */
#include "framework/core/I18nElement.h"

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "framework/core/I18nManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(I18nElement) {}

void I18nElement::OnCreate() {
    BaseManager::OnCreate();
    _text.Reset(Owner()->GetComponent<Engine::Text>());
    if (!_text) {
        Engine::Log::Warning("[I18N] no text label on " + Engine::PathOf(Owner()));
        return;
    }
    // The key has to be read before UpdateText runs, because that call overwrites the same field
    // with the translation.
    _key = _text->text;
    UpdateText();
    if (I18nManager* i18n = zoManager() ? zoManager()->i18nManager() : nullptr)
        i18n->AddElement(this);
}

void I18nElement::OnDestroyNotQuitting() {
    if (I18nManager* i18n = zoManager() ? zoManager()->i18nManager() : nullptr)
        i18n->DelElement(this);
}

void I18nElement::SetKey(const std::string& key) {
    _key = key;
    if (!IsCreated()) {
        if (Engine::Text* text = Owner()->GetComponent<Engine::Text>())
            text->text = key;
        return;
    }
    UpdateText();
}

void I18nElement::UpdateText() {
    Engine::Text* text = _text.Get();
    I18nManager* i18n = zoManager() ? zoManager()->i18nManager() : nullptr;
    if (text && i18n)
        text->text = i18n->GetString(_key);
}

} // namespace Korvel::Tessel
