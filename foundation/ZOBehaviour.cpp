/*
 * Keeps one process-wide set of handles to shared objects, which the creation hook tries to
 * complete. The game installs two scan functions beforehand; creation then runs the hub copy and,
 * while required entries are missing, walks the scene's root objects. Around this sit delayed
 * callbacks, screen ratios and a keyboard request whose answer comes back through a wait.
 */
#include "foundation/ZOBehaviour.h"

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/OnScreenKeyboard.h"
#include "engine/platform/Screen.h"

namespace Korvel {

Engine::Handle<Game> ZOBehaviour::GAME;
Engine::Handle<DataManager> ZOBehaviour::DATAMANAGER;
Engine::Handle<ResourcesManager> ZOBehaviour::RESOURCESMANAGER;
Engine::Handle<Tessel::ZOManager> ZOBehaviour::ZOMANAGER;
Engine::Handle<Player> ZOBehaviour::PLAYER;
Engine::Handle<Cam> ZOBehaviour::CAM;

ZOBehaviour::RegistryScan ZOBehaviour::_scan;

ENGINE_REGISTER(ZOBehaviour) {}

void ZOBehaviour::InstallRegistryScan(RegistryScan scan) {
    _scan = scan;
}

void ZOBehaviour::FillRegistry() {
    // Both functions must be installed; with only one of them the registry stays as it is.
    if (!_scan.copyHub || !_scan.fillMissing)
        return;
    _scan.copyHub();
    // Once the required entries are set, later creations stop here and skip the walk over the
    // scene.
    if (IsInit())
        return;
    for (Engine::SceneObject* root : GetScene().Roots()) {
        _scan.fillMissing(*root);
        // Tested after each root, so roots behind the one that supplies the last required entry
        // are not visited.
        if (IsInit())
            return;
    }
}

void ZOBehaviour::ResetRegistry() {
    GAME = {};
    DATAMANAGER = {};
    RESOURCESMANAGER = {};
    ZOMANAGER = {};
    PLAYER = {};
    CAM = {};
}

// ZOMANAGER is not part of the test, so a registry without it still counts as initialised.
bool ZOBehaviour::IsInit() const {
    return GAME && DATAMANAGER && RESOURCESMANAGER && PLAYER && CAM;
}

void ZOBehaviour::OnCreate() {
    FillRegistry();
}

void ZOBehaviour::OnDestroyed() {
    if (!isQuitting)
        OnDestroyNotQuitting();
}

Engine::WaitId ZOBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    return unscaleTIme ? WaitRealSeconds(delay, std::move(lambda)) : WaitSeconds(delay, std::move(lambda));
}

float ZOBehaviour::ScreenScaleW() const {
    const Engine::Screen* screen = Engine::Services::Get<Engine::Screen>();
    // Without a screen service the ratio is 1; a width of 624 pixels gives 624 / 1248 = 0.5.
    return screen ? static_cast<float>(screen->Width()) / REFERENCE_WIDTH : 1.0f;
}

float ZOBehaviour::ScreenScaleH() const {
    const Engine::Screen* screen = Engine::Services::Get<Engine::Screen>();
    return screen ? static_cast<float>(screen->Height()) / REFERENCE_HEIGHT : 1.0f;
}

void ZOBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                               int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                               const std::string& textPlaceholder, int characterLimit) {
    // Stored before the service is looked up, so it replaces the previous action even when no
    // keyboard opens.
    _keyboardAction = std::move(action);
    Engine::OnScreenKeyboard* keyboard = Engine::Services::Get<Engine::OnScreenKeyboard>();
    if (!keyboard)
        return;
    Engine::KeyboardRequest request;
    request.text = text;
    request.type = static_cast<Engine::KeyboardType>(keyboardType);
    request.autocorrection = autocorrection;
    request.multiline = multiline;
    request.secure = secure;
    request.alert = alert;
    request.placeholder = textPlaceholder;
    request.characterLimit = characterLimit;
    if (!keyboard->Open(request))
        return;
    // The action is read from the member once the keyboard closes, and any status other than Done
    // leaves it uncalled.
    WaitWhile([keyboard] { return keyboard->IsActive(); },
              [this, keyboard] {
                  if (keyboard->Status() == Engine::KeyboardStatus::Done && _keyboardAction)
                      _keyboardAction(keyboard->Text());
              });
}

} // namespace Korvel
