#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "support/SceneFixture.h"

#include <functional>
#include <string>

namespace CoreTest {

/// Every hook a probe receives, as "label.hook".
inline TestSupport::Recorder& Calls() {
    static TestSupport::Recorder recorder;
    return recorder;
}

/// A behaviour that records its hooks and can be told to act inside any of them.
class Probe : public Engine::Behaviour {
    ENGINE_COMPONENT(Probe, Engine::Behaviour)
public:
    std::string label; ///< recorded name; the object's name when empty
    int count = 0;
    Engine::Handle<Engine::SceneObject> target;
    Engine::Handle<Probe> peer;
    std::vector<Engine::Handle<Engine::SceneObject>> targets;

    std::function<void(Probe&)> onCreate, onFirstRun, onFrame, onPhysics, onEndOfFrame, onDestroyed;

    void Bump() { ++count; }

protected:
    void OnCreate() override { Hook("create", onCreate); }
    void OnEnable() override { Hook("enable", {}); }
    void OnDisable() override { Hook("disable", {}); }
    void OnFirstRun() override { Hook("first", onFirstRun); }
    void OnFrame() override { Hook("frame", onFrame); }
    void OnPhysicsStep() override { Hook("physics", onPhysics); }
    void OnEndOfFrame() override { Hook("end", onEndOfFrame); }
    void OnDestroyed() override { Hook("destroyed", onDestroyed); }
    void OnQuit() override { Hook("quit", {}); }
    void OnPause(bool paused) override { Hook(paused ? "pause" : "resume", {}); }

private:
    void Hook(const char* name, const std::function<void(Probe&)>& action) {
        Calls().Add((label.empty() ? Owner()->Name() : label) + "." + name);
        if (action)
            action(*this);
    }
};

/// Same hooks, earlier execution order.
class EarlyProbe : public Probe {
    ENGINE_COMPONENT(EarlyProbe, Probe)
};

/// Same hooks, later execution order.
class LateProbe : public Probe {
    ENGINE_COMPONENT(LateProbe, Probe)
};

/// A behaviour with no per-frame hooks of its own.
class Quiet : public Engine::Behaviour {
    ENGINE_COMPONENT(Quiet, Engine::Behaviour)
public:
    float speed = 1;
};

/// Fixture that clears the recorder and runs scenes at 1/60 s per frame.
class CoreFixture : public TestSupport::SceneFixture {
public:
    CoreFixture() {
        Engine::RegisterTypes<Probe, EarlyProbe, LateProbe, Quiet>();
        Calls().Clear();
    }
    std::vector<std::string>& calls = Calls().calls;

    Probe* AddProbe(const std::string& label, Engine::SceneObject* on = nullptr) {
        if (!on)
            on = scene.CreateObject(label);
        Probe* p = on->AddComponent<Probe>();
        if (on->Name() != label)
            p->label = label;
        return p;
    }
    /// The recorded calls with a given hook suffix, e.g. ".frame".
    std::vector<std::string> Only(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& c : Calls().calls)
            if (c.size() >= suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(c);
        return out;
    }
};

} // namespace CoreTest
