#pragma once

#include "engine/ui/Text.h"
#include "framework/core/BaseManager.h"

#include <string>

namespace Korvel::Tessel {

/// Keeps the text label on its object translated: the label's designed text is the key.
class I18nElement : public BaseManager {
    ENGINE_COMPONENT(I18nElement, BaseManager)
public:
    /// Sets the label's text to the key's text in the stored language.
    void UpdateText();
    /// Takes `key` as the label's key from now on and shows its text at once; before the label is created, the
    /// label's text becomes the key, which its creation then takes.
    void SetKey(const std::string& key);
    const std::string& Key() const { return _key; }

protected:
    /// Takes the label's text as the key, translates it and registers with the localisation service.
    void OnCreate() override;
    /// Unregisters.
    void OnDestroyNotQuitting() override;

private:
    std::string _key;
    Engine::Handle<Engine::Text> _text;
};

} // namespace Korvel::Tessel
