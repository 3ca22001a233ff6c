#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/SceneRenderer.h"

#include <deque>
#include <string>
#include <vector>

namespace Engine {
class Scene;
}

namespace Korvel {

/// What the debug overlay shows of this game: the run (frame, clocks, state, screens shown), the frame's and the
/// physics' cost, the shared registry, the time gauge and the hero's `slideValue`, the hero's speed, throttle and
/// charge, the bonuses in force (chosen, applied at the launch, still on the hero, and the home screen's offer), the
/// pending waits and the contacts of the last second. It reads the game as the state dump does and changes nothing;
/// the contacts come from the physics world's observer.
class GameOverlay final : public Engine::OverlaySource, public Engine::ContactObserver {
public:
    /// Frames kept for the cost graphs.
    static constexpr size_t HISTORY = 120;
    /// Seconds of real time that a contact stays listed.
    static constexpr double CONTACT_SECONDS = 1.0;
    /// Pairs of contacts listed at most, newest first, each with its count; the count above covers them all. With
    /// the waits' lines, small enough that the whole overlay fits a portrait screen.
    static constexpr size_t CONTACT_LINES = 6;
    /// Waits listed at most, oldest first; the count covers them all.
    static constexpr size_t WAIT_LINES = 6;

    /// The scene must outlive the overlay.
    explicit GameOverlay(Engine::Scene& scene);
    ~GameOverlay() override;
    GameOverlay(const GameOverlay&) = delete;
    GameOverlay& operator=(const GameOverlay&) = delete;

    /// After each frame: the wall-clock seconds the whole frame took. Also takes the physics' cost of that frame
    /// and starts listening to the physics world's contacts once there is a world.
    void FrameTook(double seconds);

    void Describe(Engine::OverlayWriter& out) override;
    void OnContact(Kind kind, const Engine::Collider& a, const Engine::Collider& b) override;

private:
    struct Contact {
        double time; ///< real seconds of the scene
        Kind kind;
        std::string a, b;
    };
    void DescribeRun(Engine::OverlayWriter& out);
    void DescribeCost(Engine::OverlayWriter& out);
    void DescribeHero(Engine::OverlayWriter& out);
    void DescribeBonuses(Engine::OverlayWriter& out);
    void DescribeWaits(Engine::OverlayWriter& out);
    void DescribeContacts(Engine::OverlayWriter& out);
    void ForgetOldContacts();

    Engine::Scene& _scene;
    Engine::PhysicsWorld* _world = nullptr; ///< the world listened to, once there is one
    std::deque<float> _frameMs, _physicsMs;
    std::vector<float> _plot; ///< a graph's values in one piece
    double _stepSeconds = 0;
    int64_t _steps = 0;
    int _stepsLastFrame = 0;
    Engine::RenderStats _drawn;
    std::deque<Contact> _contacts; ///< oldest first
};

} // namespace Korvel
