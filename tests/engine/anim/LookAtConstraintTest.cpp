/*
 * Aims a marker at the origin towards weighted sources and compares its forward direction after a
 * frame has run. The constraint keeps its sources as two parallel lists, objects and weights,
 * which the tests reach both directly and through GetSources and SetSource. Other tests fix that
 * it runs after clips have posed the sources, and that a copied tree refers to its own objects.
 */
#include "engine/anim/LookAtConstraint.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "support/AnimFixture.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::LookAtConstraint;
using Engine::SceneObject;
using Engine::Vec3;

// The expected vector may have any length but zero, so callers can pass a plain point. The actual
// one is compared as it is and must already have unit length.
void ExpectDirection(Vec3 actual, Vec3 expected) {
    const Vec3 e = expected.Normalized();
    EXPECT_NEAR(actual.x, e.x, 1e-4f);
    EXPECT_NEAR(actual.y, e.y, 1e-4f);
    EXPECT_NEAR(actual.z, e.z, 1e-4f);
}

class LookAtTest : public TestSupport::SceneFixture {
protected:
    SceneObject* marker = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    LookAtConstraint* look = nullptr;

    // With the marker at the origin, a source's position is also the direction towards it.
    void SetUp() override {
        marker = scene.CreateObject("Marker");
        marker->SetPosition({0, 0, 0});
        a = scene.CreateObject("CamRig");
        a->SetPosition({10, 0, 0});
        b = scene.CreateObject("Camera");
        b->SetPosition({0, 0, 10});
        look = marker->AddComponent<LookAtConstraint>();
    }
};

TEST_F(LookAtTest, FacesTheWeightedPointOfItsLiveSources) {
    look->SetSources({{a, 1}, {b, 1}});
    Frames(1);
    ExpectDirection(marker->Forward(), {1, 0, 1});
    ExpectDirection(marker->Up(), {0, 1, 0});

    // Weights 3 and 1 put the point at (3 * {10, 0, 0} + 1 * {0, 0, 10}) / 4 = {7.5, 0, 2.5}.
    look->SetSource(0, {a, 3});
    Frames(1);
    ExpectDirection(marker->Forward(), {7.5f, 0, 2.5f});

    // A destroyed source drops out of the average but keeps its slot, so b is still source 1
    // below.
    scene.DestroyImmediate(a);
    Frames(1);
    ExpectDirection(marker->Forward(), {0, 0, 1});

    // With no usable source it keeps its rotation.
    look->SetSource(1, {b, 0});
    marker->SetRotation(Engine::Quat::Euler(0, 30, 0));
    Frames(1);
    EXPECT_NEAR(marker->EulerAngles().y, 30, 1e-3f);
}

TEST_F(LookAtTest, SourcesReadAndWriteAsAListLikeTheSceneFields) {
    // Objects and weights are separate lists that may differ in length.
    look->sourceObjects = {nullptr, nullptr};
    look->sourceWeights = {0.25f}; // the second weight is missing and counts as 1
    std::vector<LookAtConstraint::Source> sources = look->GetSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].weight, 1.0f);
    // Rebind both to other objects, keeping the weights.
    sources[0].transform = a;
    sources[1].transform = b;
    look->SetSource(0, sources[0]);
    look->SetSource(1, sources[1]);
    EXPECT_EQ(look->GetSource(0).transform.Get(), a);
    EXPECT_EQ(look->GetSource(1).transform.Get(), b);
    // Writing source 1 back stores its assumed weight of 1, so the two lists now have the same
    // length.
    EXPECT_EQ(look->sourceWeights, (std::vector<float>{0.25f, 1.0f}));
    // An index past the end gives an empty source instead of failing.
    EXPECT_EQ(look->GetSource(5).transform.Get(), nullptr);

    // The half turn is added after aiming. The weights 0.25 and 1 put the point at {2, 0, 8}, so
    // the marker faces {-2, 0, -8}.
    look->rotationOffset = {0, 180, 0};
    Frames(1);
    ExpectDirection(marker->Forward(), -Vec3{10 * 0.25f / 1.25f, 0, 10 / 1.25f});
}

TEST_F(LookAtTest, FacesWhereTheSourcesWerePosedThisFrame) {
    look->SetSources({{b, 1}});
    auto* player = b->AddComponent<Engine::ClipPlayer>();
    // The clip moves b from {0, 0, 10} to {-10, 0, 0} within the frame. A look-at that ran before
    // the clip would still face +Z.
    player->clips.push_back(TestSupport::Clip(R"({"name": "Move", "length": 1, "curves": [{"property": "position",
        "keys": [{"time": 0, "value": [-10, 0, 0]}]}]})"));
    player->Play("Move");
    Frames(1);
    ExpectDirection(marker->Forward(), {-1, 0, 0});
}

TEST_F(LookAtTest, TemplateCopiesFaceTheirOwnSources) {
    SceneObject* target = scene.CreateObject("Target", marker);
    target->SetLocalPosition({0, 5, 0});
    SceneObject* face = scene.CreateObject("Face", marker);
    auto* inner = face->AddComponent<LookAtConstraint>();
    inner->SetSources({{target, 1}, {b, 1}});
    // The copy stands far from the marker, and its inner constraint must now point at the copied
    // "Target" instead of the original one.
    SceneObject* copy = scene.Instantiate(*marker, nullptr, {100, 0, 0}, Engine::Quat::Identity());
    auto* copied = copy->FindChild("Face")->GetComponent<LookAtConstraint>();
    EXPECT_EQ(copied->GetSource(0).transform.Get(), copy->FindChild("Target"));
    EXPECT_EQ(copied->GetSource(1).transform.Get(), b); // outside the copied tree: unchanged
}

} // namespace
