#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <string>

namespace Korvel {

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;
namespace Tessel {
class ZOManager;
}

/// Base of every game behaviour: the registry of the six objects the whole game shares, the destruction hook that
/// tells play from shutdown, and small services (delayed callbacks, screen ratios, the on-screen keyboard).
class ZOBehaviour : public Engine::Behaviour {
    ENGINE_COMPONENT(ZOBehaviour, Engine::Behaviour)
public:
    // The shared registry: one per process, filled by the creation hooks; an entry whose object was destroyed reads
    // as missing.
    static Engine::Handle<Game> GAME;
    static Engine::Handle<DataManager> DATAMANAGER;
    static Engine::Handle<ResourcesManager> RESOURCESMANAGER;
    static Engine::Handle<Tessel::ZOManager> ZOMANAGER;
    static Engine::Handle<Player> PLAYER;
    static Engine::Handle<Cam> CAM;

    Game* game() const { return GAME.Get(); }
    DataManager* dataManager() const { return DATAMANAGER.Get(); }
    ResourcesManager* resourcesManager() const { return RESOURCESMANAGER.Get(); }
    Tessel::ZOManager* zoManager() const { return ZOMANAGER.Get(); }
    Player* player() const { return PLAYER.Get(); }
    Cam* cam() const { return CAM.Get(); }

    /// Set once the application has started shutting down; never cleared.
    bool isQuitting = false;

    /// Calls `lambda` once after `delay` seconds of game time, or of real time when `unscaleTIme`. The wait belongs to
    /// this behaviour and dies with it (destruction or deactivation).
    Engine::WaitId InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);
    /// Screen width in pixels over the reference width 1248.
    float ScreenScaleW() const;
    /// Screen height in pixels over the reference height 2688.
    float ScreenScaleH() const;
    /// Opens the platform's on-screen keyboard; `action` receives the text when it is closed with Done. Does nothing
    /// more than store `action` when the platform cannot open one.
    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text = "",
                      int keyboardType = 0, bool autocorrection = false, bool multiline = false, bool secure = false,
                      bool alert = false, const std::string& textPlaceholder = "", int characterLimit = 0);
    /// Makes `character` the registered hero.
    void Clear(Player* character);
    /// Makes `cameraZO` the registered camera rig.
    void CamClear(Cam* cameraZO);

    /// Empties the registry (tests and a fresh start).
    static void ResetRegistry();

    /// What only the game knows of the registry: where the hub's instance is, and how to fill the missing entries
    /// from one top-level object. The game installs it at start-up (RegisterGameTypes); without it, creation
    /// hooks fill nothing.
    struct RegistryScan {
        void (*copyHub)() = nullptr;
        void (*fillMissing)(Engine::SceneObject& root) = nullptr;
    };
    static void InstallRegistryScan(RegistryScan scan);

    static constexpr float REFERENCE_WIDTH = 1248.0f;
    static constexpr float REFERENCE_HEIGHT = 2688.0f;

protected:
    /// Fills the registry; subclasses that override it call it first or replace it.
    void OnCreate() override;
    void OnQuit() override { isQuitting = true; }
    void OnDestroyed() override;
    /// Called on destruction during play, never during shutdown: unsubscribe from shared objects here.
    virtual void OnDestroyNotQuitting() {}

private:
    bool IsInit() const;
    /// Copies the hub and scans the scene's top-level objects, in order, until nothing is missing.
    void FillRegistry();

    static RegistryScan _scan;

    std::function<void(const std::string&)> _keyboardAction;
};

} // namespace Korvel
