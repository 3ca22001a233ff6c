#include "game/hero/Impulse.h"

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"

namespace Korvel {

ENGINE_REGISTER(Impulse) {
    t.Field("dir", &Impulse::dir)
        .Field("force", &Impulse::force)
        .Field("removeParent", &Impulse::removeParent)
        .Field("futurParent", &Impulse::futurParent);
}

void Impulse::OnCreate() {
    ZOBehaviour::OnCreate();
    Engine::RigidBody* body = Owner()->GetComponent<Engine::RigidBody>();
    if (!body) {
        body = Owner()->AddComponent<Engine::RigidBody>();
        body->SetKinematic(true);
    }
    _rb.Reset(body);
    _initPos = Owner()->Position();
    _initQat = Owner()->Rotation();
}

void Impulse::OnFrame() {
    const Engine::InputSystem* input = GetScene().FindSystem<Engine::InputSystem>();
    if (!input)
        return;
    // Physics steps run before the frame's input is read, and a frame may have none or several of them: the press
    // is kept here for the next step, so that it pushes exactly once.
    if (input->KeyWentDown(Engine::Key::I))
        _pushPending = true;
    if (input->KeyWentDown(Engine::Key::O))
        ResetPose();
}

void Impulse::ResetPose() {
    _pushPending = false;
    Engine::RigidBody* body = _rb.Get();
    if (!body)
        return;
    // The velocities first: a kinematic body ignores them.
    body->SetVelocity(Engine::Vec3::Zero());
    body->SetAngularVelocityRadians(Engine::Vec3::Zero());
    body->SetKinematic(true);
    Owner()->SetPositionAndRotation(_initPos, _initQat);
}

void Impulse::OnPhysicsStep() {
    Engine::RigidBody* body = _rb.Get();
    if (!body)
        return;
    _velocity = body->Velocity();
    if (!_pushPending)
        return;
    _pushPending = false;
    if (removeParent)
        Owner()->SetParent(futurParent.Get(), true);
    body->SetKinematic(false);
    const Engine::Vec3 push = dir.Normalized() * force;
    body->AddForce(push, Engine::RigidBody::ForceMode::Impulse);
    body->AddTorque(push, Engine::RigidBody::ForceMode::Impulse);
}

void Impulse::OnCollisionBegin(const Engine::Collision& collision) {
    (void)collision;
    if (Engine::RigidBody* body = _rb.Get())
        body->SetVelocity(_velocity);
}

} // namespace Korvel
