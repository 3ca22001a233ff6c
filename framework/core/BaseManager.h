#pragma once

#include "engine/core/Behaviour.h"

namespace Korvel::Tessel {

class Ads;
class ZOManager;

/// Base of every service of the framework: at creation it locates the hub and the cross-promotion box once for all
/// services, so that any service reaches any other through zoManager().
class BaseManager : public Engine::Behaviour {
    ENGINE_COMPONENT(BaseManager, Engine::Behaviour)
public:
    /// The hub, found by the first service created.
    static Engine::Handle<ZOManager> ZOMANAGER;
    /// The cross-promotion box, found the same way.
    static Engine::Handle<Ads> CROSSPROMO;

    ZOManager* zoManager() const { return ZOMANAGER.Get(); }
    Ads* crossPromo() const { return CROSSPROMO.Get(); }
    /// True once both the hub and the cross-promotion box are known; while the scene has no box, every service
    /// created looks again (the hub, once found, stays).
    bool IsInit() const;
    bool isQuitting = false;

    /// Forgets the hub and the box (tests and a fresh start).
    static void ResetShared();

protected:
    BaseManager() = default;
    /// Locates the hub and the box when they are not both known yet; overrides call it first.
    void OnCreate() override;
    void OnQuit() override { isQuitting = true; }
    void OnDestroyed() override;
    /// Called on destruction during play, never during shutdown.
    virtual void OnDestroyNotQuitting() {}
};

} // namespace Korvel::Tessel
