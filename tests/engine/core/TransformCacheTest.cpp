// World values read after changes above the object, checked against values worked out by hand and against a walk
// up the chain, so that a change that fails to reach a cached descendant shows.
#include "Probes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

using namespace CoreTest;
using Engine::Quat;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

/// Every world value, so that whatever the object keeps is filled in before a change.
void ReadAll(const SceneObject& o) {
    (void)o.Position();
    (void)o.Rotation();
    (void)o.LossyScale();
    (void)o.InverseTransformPoint({});
}

/// grandparent (origin) → parent at (1, 0, 0) → child at (0, 0, 1); `other` at the top level at (10, 0, 0),
/// turned 90° about Y (+Z to +X, +X to -Z) and scaled 2.
struct Tree {
    SceneObject* grandparent;
    SceneObject* parent;
    SceneObject* child;
    SceneObject* other;
    SceneObject* checked; ///< the object a case reads; the child unless the case sets another
    explicit Tree(Engine::Scene& scene) {
        grandparent = scene.CreateObject("grandparent");
        parent = scene.CreateObject("parent", grandparent);
        parent->SetLocalPosition({1, 0, 0});
        child = scene.CreateObject("child", parent);
        child->SetLocalPosition({0, 0, 1});
        other = scene.CreateObject("other");
        other->SetLocalPosition({10, 0, 0});
        other->SetLocalRotation(Quat::Euler(0, 90, 0));
        other->SetLocalScale({2, 2, 2});
        for (const SceneObject* o : {grandparent, parent, child, other})
            ReadAll(*o);
        checked = child;
    }
};

struct Case {
    const char* name;
    std::function<void(Engine::Scene&, Tree&)> change;
    Vec3 position, forward, lossyScale;
};

constexpr Vec3 YAW_90{0, 90, 0};

const Case CASES[] = {
    {"parent moved",
     [](auto&, Tree& t) {
         t.parent->SetLocalPosition({5, 0, 0});
     },
     {5, 0, 1},
     {0, 0, 1},
     {1, 1, 1}},
    {"grandparent turned",
     [](auto&, Tree& t) { t.grandparent->SetLocalEulerAngles(YAW_90); },
     {1, 0, -1},
     {1, 0, 0},
     {1, 1, 1}},
    {"grandparent scaled",
     [](auto&, Tree& t) {
         t.grandparent->SetLocalScale({2, 3, 4});
     },
     {2, 0, 4},
     {0, 0, 1},
     {2, 3, 4}},
    {"grandparent placed in the world",
     [](auto&, Tree& t) {
         t.grandparent->SetPosition({0, 5, 0});
     },
     {1, 5, 1},
     {0, 0, 1},
     {1, 1, 1}},
    {"grandparent turned by Rotate",
     [](auto&, Tree& t) { t.grandparent->Rotate(YAW_90); },
     {1, 0, -1},
     {1, 0, 0},
     {1, 1, 1}},
    {"reparented keeping its world placement",
     [](auto&, Tree& t) { t.child->SetParent(t.other, true); },
     {1, 0, 1},
     {0, 0, 1},
     {1, 1, 1}},
    {"reparented keeping its local placement",
     [](auto&, Tree& t) { t.child->SetParent(t.other, false); },
     {12, 0, 0},
     {1, 0, 0},
     {2, 2, 2}},
    {"grandparent reparented keeping its local placement",
     [](auto&, Tree& t) { t.grandparent->SetParent(t.other, false); },
     {12, 0, -2},
     {1, 0, 0},
     {2, 2, 2}},
    {"placed in the world while its parent is dirty",
     [](auto&, Tree& t) {
         t.parent->SetLocalPosition({5, 0, 0});
         t.child->SetPosition({0, 0, 0});
     },
     {0, 0, 0},
     {0, 0, 1},
     {1, 1, 1}},
    {"moved locally while its grandparent is dirty",
     [](auto&, Tree& t) {
         t.grandparent->SetLocalPosition({0, 0, 3});
         t.child->SetLocalPosition({0, 2, 0});
     },
     {1, 2, 3},
     {0, 0, 1},
     {1, 1, 1}},
    {"turned in the world while its grandparent is dirty",
     [](auto&, Tree& t) {
         t.grandparent->SetLocalEulerAngles(YAW_90);
         t.child->SetRotation(Quat::Identity());
     },
     {1, 0, -1},
     {0, 0, 1},
     {1, 1, 1}},
    // The copy of the parent lands at (3, 0, 0) facing +X; its child sits 1 forward at the other object's scale.
    {"child of a copy placed under a moved parent",
     [](Engine::Scene& scene, Tree& t) {
         t.other->SetLocalPosition({20, 0, 0});
         t.checked = scene.Instantiate(*t.parent, t.other, {3, 0, 0}, Quat::Euler(YAW_90))->Child(0);
     },
     {5, 0, 0},
     {1, 0, 0},
     {2, 2, 2}},
    {"detached tree read, then linked under a parent",
     [](Engine::Scene& scene, Tree& t) {
         SceneObject* d = scene.CreateDetached("detached");
         d->SetLocalPosition({0, 0, 1});
         ReadAll(*d);
         scene.Link(d, t.other);
         t.checked = d;
     },
     {12, 0, 0},
     {1, 0, 0},
     {2, 2, 2}},
};

using TransformCache = CoreFixture;

TEST_F(TransformCache, ReadsAfterAChangeAboveOrOfTheObjectSeeTheChange) {
    for (const Case& c : CASES) {
        Tree tree(scene);
        c.change(scene, tree);
        const SceneObject* o = tree.checked;
        ExpectNear(o->Position(), c.position, std::string(c.name) + ": position");
        ExpectNear(o->Forward(), c.forward, std::string(c.name) + ": forward");
        ExpectNear(o->LossyScale(), c.lossyScale, std::string(c.name) + ": lossy scale");
        // None of the cases skews, so one unit forward in local space is the world forward times the scale.
        ExpectNear(o->TransformPoint({0, 0, 1}), c.position + c.forward * c.lossyScale.z,
                   std::string(c.name) + ": transformed point");
        ExpectNear(o->InverseTransformPoint(c.position + c.forward), {0, 0, 1 / c.lossyScale.z},
                   std::string(c.name) + ": inverse-transformed point");
    }
}

TEST_F(TransformCache, InverseTransformReadsZeroOnAnAxisOfZeroScaleAbove) {
    // Zero, and a scale small enough to count as zero though the world map still has an inverse.
    for (const float flat : {0.0f, 1e-13f}) {
        Tree tree(scene);
        tree.grandparent->SetLocalScale({flat, 2, 2});
        // In the grandparent (7, 4, 6) is (0, 2, 3); less the parent's and the child's offsets.
        ExpectNear(tree.child->InverseTransformPoint({7, 4, 6}), {-1, 2, 2}, "scale " + std::to_string(flat));
    }
}

// The uncached formulas, walked up the chain on every call.
Vec3 WalkTransformPoint(const SceneObject& o, Vec3 local) {
    const Vec3 p = o.LocalPosition() + o.LocalRotation() * Engine::Scale(o.LocalScale(), local);
    return o.Parent() ? WalkTransformPoint(*o.Parent(), p) : p;
}
Quat WalkRotation(const SceneObject& o) {
    return o.Parent() ? (WalkRotation(*o.Parent()) * o.LocalRotation()).Normalized() : o.LocalRotation();
}
Vec3 WalkLossyScale(const SceneObject& o) {
    return o.Parent() ? Engine::Scale(WalkLossyScale(*o.Parent()), o.LocalScale()) : o.LocalScale();
}
/// The least a unit vector of the object's space can shrink to in the world: how much an inverse magnifies errors.
float LeastStretch(const SceneObject& o) {
    const Vec3 s = o.LocalScale();
    const float own = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return o.Parent() ? own * LeastStretch(*o.Parent()) : own;
}

TEST_F(TransformCache, AnySequenceOfEditsReadsAsAWalkUpTheChain) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto vec = [&](float lo, float hi) { return Vec3{uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)}; };
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(scene.CreateObject("o", i == 0 ? nullptr : objects[static_cast<size_t>(i - 1) / 2]));
    auto pick = [&] { return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)]; };

    const std::function<void(SceneObject&)> edits[] = {
        [&](SceneObject& o) { o.SetLocalPosition(vec(-3, 3)); },
        [&](SceneObject& o) { o.SetLocalRotation(Quat::Euler(vec(0, 360))); },
        [&](SceneObject& o) { o.SetLocalScale(vec(0.8f, 1.25f)); },
        [&](SceneObject& o) { o.SetLocalEulerAngles(vec(0, 360)); },
        [&](SceneObject& o) { o.SetPosition(vec(-3, 3)); },
        [&](SceneObject& o) { o.SetRotation(Quat::Euler(vec(0, 360))); },
        [&](SceneObject& o) { o.SetPositionAndRotation(vec(-3, 3), Quat::Euler(vec(0, 360))); },
        [&](SceneObject& o) { o.Translate(vec(-1, 1)); },
        [&](SceneObject& o) { o.Rotate(vec(0, 90)); },
        [&](SceneObject& o) {
            SceneObject* p = pick();
            if (p != &o && !p->IsDescendantOf(&o))
                o.SetParent(p, uniform(0, 1) < 0.5f);
            else
                o.SetParent(nullptr, uniform(0, 1) < 0.5f);
        },
    };
    const std::function<void(const SceneObject&)> reads[] = {
        [](const SceneObject& o) { (void)o.Position(); },
        [](const SceneObject& o) { (void)o.InverseTransformPoint({}); },
        [](const SceneObject& o) { (void)o.Rotation(); },
    };
    for (int step = 0; step < 300; ++step) {
        // A few edits, each followed by a read somewhere, so that the next edit meets a mix of fresh and stale
        // world values.
        std::string at = "step " + std::to_string(step) + ", edits";
        for (int k = std::uniform_int_distribution<int>(1, 4)(rng); k > 0; --k) {
            const size_t which = std::uniform_int_distribution<size_t>(0, std::size(edits) - 1)(rng);
            edits[which](*pick());
            reads[std::uniform_int_distribution<size_t>(0, std::size(reads) - 1)(rng)](*pick());
            at += " " + std::to_string(which);
        }
        for (const SceneObject* o : objects) {
            const Vec3 point{0.5f, -1, 2};
            const Vec3 expected = WalkTransformPoint(*o, point);
            const float eps = 1e-4f * (1 + expected.Length());
            ExpectNear(o->TransformPoint(point), expected, at + ": point", eps);
            ExpectNear(o->InverseTransformPoint(expected), point, at + ": inverse", eps / LeastStretch(*o));
            EXPECT_EQ(o->Rotation(), WalkRotation(*o)) << at;
            EXPECT_EQ(o->LossyScale(), WalkLossyScale(*o)) << at;
        }
        if (HasFailure())
            return;
    }
}

} // namespace
