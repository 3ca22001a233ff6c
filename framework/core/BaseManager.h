#pragma once

#include "engine/core/Behaviour.h"

namespace Korvel::Tessel {

class ZOManager;

/// Base of every service of the framework: at creation it locates the hub once for all services, so that any
/// service reaches any other through zoManager().
class BaseManager : public Engine::Behaviour {
    ENGINE_COMPONENT(BaseManager, Engine::Behaviour)
public:
    /// The hub, found by the first service created.
    static Engine::Handle<ZOManager> ZOMANAGER;

    ZOManager* zoManager() const { return ZOMANAGER.Get(); }
    /// True once the hub is known.
    bool IsInit() const;
    bool isQuitting = false;

    /// Forgets the hub (tests and a fresh start).
    static void ResetShared();

protected:
    BaseManager() = default;
    /// Locates the hub when it is not known yet; overrides call it first.
    void OnCreate() override;
    void OnQuit() override { isQuitting = true; }
    void OnDestroyed() override;
    /// Called on destruction during play, never during shutdown.
    virtual void OnDestroyNotQuitting() {}
};

} // namespace Korvel::Tessel
