/*
 * Builds the small scenes the physics tests run and records the contact messages they cause. Box
 * and Ball place an object, give it a collider and leave it to AddBody whether a rigid body
 * follows. Listen hangs a log on an object and points it at the fixture's list, so messages from
 * several objects land there in the order they arrive.
 */
#include "PhysicsFixture.h"

namespace PhysicsTest {

using namespace Engine;

ENGINE_REGISTER(ContactLog) {
    t.Field("label", &ContactLog::label);
}

void ContactLog::Add(const char* hook, const Collider& other) {
    // An empty label falls back to the owner's name. Without a list nothing is recorded, yet the
    // handlers still run.
    if (calls)
        calls->push_back((label.empty() ? Owner()->Name() : label) + ":" + hook + ":" + other.Owner()->Name());
}

void ContactLog::CopyState(const Component& original, const RefRemap&) {
    // The pointer is shared, so a copied object reports into the same list as its original.
    calls = static_cast<const ContactLog&>(original).calls;
}

void ContactLog::OnCollisionBegin(const Collision& c) {
    Add("begin", *c.collider);
    collisions.push_back(c);
    if (onBegin)
        onBegin(c);
}

void ContactLog::OnZoneEnter(Collider& other) {
    Add("enter", other);
    if (onEnter)
        onEnter(other);
}

void ContactLog::OnZoneExit(Collider& other) {
    Add("exit", other);
    if (onExit)
        onExit(other);
}

void PhysicsFixture::AddBody(SceneObject* o, Kind kind) {
    if (kind == Kind::Static)
        return;
    auto* body = o->AddComponent<RigidBody>();
    body->SetKinematic(kind == Kind::Kinematic);
}

SceneObject* PhysicsFixture::Box(const std::string& name, Vec3 position, Kind kind, Vec3 size, bool zone,
                                 SceneObject* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(zone);
    AddBody(o, kind);
    return o;
}

SceneObject* PhysicsFixture::Ball(const std::string& name, Vec3 position, Kind kind, float radius, bool zone) {
    SceneObject* o = scene.CreateObject(name);
    o->SetPosition(position);
    auto* ball = o->AddComponent<SphereCollider>();
    ball->SetRadius(radius);
    ball->SetTrigger(zone);
    AddBody(o, kind);
    return o;
}

SceneObject* PhysicsFixture::Ground() {
    return Box("Ground", {0, -0.5f, 0}, Kind::Static, {40, 1, 40});
}

ContactLog* PhysicsFixture::Listen(SceneObject* object) {
    auto* l = object->AddComponent<ContactLog>();
    l->calls = &calls;
    return l;
}

} // namespace PhysicsTest
