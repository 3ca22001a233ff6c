#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace PhysicsTest {

using Engine::Vec3;

/// Records the contact hooks it receives as "label:begin:Other", "label:enter:Other" and "label:exit:Other"
/// (Other is the other collider's object), keeps the collisions, and can act inside each hook.
class ContactLog : public Engine::Behaviour {
    ENGINE_COMPONENT(ContactLog, Engine::Behaviour)
public:
    std::string label;
    std::vector<std::string>* calls = nullptr;
    std::vector<Engine::Collision> collisions;
    std::function<void(const Engine::Collision&)> onBegin;
    std::function<void(Engine::Collider&)> onEnter, onExit;

    void CopyState(const Engine::Component& original, const Engine::RefRemap& remap) override;

protected:
    void OnCollisionBegin(const Engine::Collision& c) override;
    void OnZoneEnter(Engine::Collider& other) override;
    void OnZoneExit(Engine::Collider& other) override;

private:
    void Add(const char* hook, const Engine::Collider& other);
};

/// A headless scene stepping one physics step per frame, with helpers to build bodies and colliders.
class PhysicsFixture : public TestSupport::SceneFixture {
public:
    enum class Kind { Static, Kinematic, Dynamic };

    PhysicsFixture() { frameTime = Engine::Time::FIXED_STEP; }

    Engine::PhysicsWorld& World() { return scene.System<Engine::PhysicsWorld>(); }
    /// Runs `count` frames of one physics step each.
    void Steps(int count) { Frames(count); }

    /// A box of `size` at `position`: static (no body), kinematic or dynamic, solid or a zone.
    Engine::SceneObject* Box(const std::string& name, Vec3 position, Kind kind, Vec3 size = Vec3::One(),
                             bool zone = false, Engine::SceneObject* parent = nullptr);
    Engine::SceneObject* Ball(const std::string& name, Vec3 position, Kind kind, float radius = 0.5f,
                              bool zone = false);
    /// A static ground whose top face is at y = 0.
    Engine::SceneObject* Ground();
    /// Adds a ContactLog labelled with the object's name, recording into `calls`.
    ContactLog* Listen(Engine::SceneObject* object);

    static Engine::RigidBody* Body(Engine::SceneObject* o) { return o->GetComponent<Engine::RigidBody>(); }
    static Engine::Collider* ColliderOf(Engine::SceneObject* o) { return o->GetComponent<Engine::Collider>(); }

    std::vector<std::string> calls;

private:
    void AddBody(Engine::SceneObject* o, Kind kind);
};

} // namespace PhysicsTest
