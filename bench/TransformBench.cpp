// World positions of a course's moving parts read every frame: the scene objects' cached transforms against the
// walk up the parent chain that every read made before the cache, over the same hierarchy and local values.
#include "engine/core/Scene.h"
#include "tests/support/BenchCounters.h"

#include <array>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace Bench {

using Engine::Quat;
using Engine::SceneObject;
using Engine::Vec3;

constexpr int FAN_OUT = 10;
constexpr int PARTS = FAN_OUT * FAN_OUT * FAN_OUT;

/// What changes between two reads of every part.
enum Posing { NOTHING, EVERY_PART, EVERY_GROUP };
const char* const POSING_LABELS[] = {"reads only", "every part posed", "every group posed"};

struct Pose {
    Vec3 position;
    Quat rotation;
};
/// The two poses an object swaps between from frame to frame, worked out before the measured loop.
std::array<Pose, 2> PosesOf(int index) {
    std::array<Pose, 2> poses;
    for (int f = 0; f < 2; ++f) {
        const float shift = static_cast<float>(f);
        poses[static_cast<size_t>(f)] = {
            {static_cast<float>(index % 7) - 3 + shift, 0.5f * shift, static_cast<float>(index % 5)},
            Quat::Euler(10 * shift, static_cast<float>(index * 37 % 360), 0)};
    }
    return poses;
}

/// The baseline's node: the local values and the parent, read by the uncached formulas.
struct PlainNode {
    const PlainNode* parent = nullptr;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
};
Vec3 PlainTransformPoint(const PlainNode& n, Vec3 local) {
    const Vec3 p = n.position + n.rotation * Engine::Scale(n.scale, local);
    return n.parent ? PlainTransformPoint(*n.parent, p) : p;
}
Vec3 PlainPosition(const PlainNode& n) {
    return n.parent ? PlainTransformPoint(*n.parent, n.position) : n.position;
}

/// root → 10 groups → 10 sub-groups each → 10 parts each, as scene objects and as plain nodes with the same values.
/// The plain nodes sit packed in one array, which if anything favours the baseline.
struct Course {
    Engine::Scene scene{false};
    std::vector<SceneObject*> groups, parts;
    std::vector<PlainNode> nodes; ///< root, groups, sub-groups, parts; never resized once filled
    std::vector<PlainNode*> plainGroups, plainParts;
    std::vector<std::array<Pose, 2>> groupPoses, partPoses;

    Course() {
        nodes.reserve(1 + FAN_OUT + FAN_OUT * FAN_OUT + PARTS);
        auto add = [&](SceneObject* parent, PlainNode* plainParent, int index) {
            SceneObject* o = scene.CreateObject("o", parent);
            const Pose pose = PosesOf(index)[0];
            o->SetLocalPosition(pose.position);
            o->SetLocalRotation(pose.rotation);
            o->SetLocalScale(Vec3::One() * (1 + 0.1f * static_cast<float>(index % 3)));
            nodes.push_back({plainParent, o->LocalPosition(), o->LocalRotation(), o->LocalScale()});
            return std::pair{o, &nodes.back()};
        };
        auto [root, plainRoot] = add(nullptr, nullptr, 0);
        for (int g = 0; g < FAN_OUT; ++g) {
            auto [group, plainGroup] = add(root, plainRoot, g);
            groups.push_back(group);
            plainGroups.push_back(plainGroup);
            groupPoses.push_back(PosesOf(g));
            for (int s = 0; s < FAN_OUT; ++s) {
                auto [sub, plainSub] = add(group, plainGroup, s);
                for (int p = 0; p < FAN_OUT; ++p) {
                    auto [part, plainPart] = add(sub, plainSub, p);
                    parts.push_back(part);
                    plainParts.push_back(plainPart);
                    partPoses.push_back(PosesOf(p));
                }
            }
        }
    }
};

void SetCounters(benchmark::State& state) {
    state.SetLabel(POSING_LABELS[state.range(0)]);
    state.counters["ns/part"] = TestSupport::TimePerItem(PARTS);
}

void CachedPositions(benchmark::State& state) {
    Course course;
    const auto posing = static_cast<Posing>(state.range(0));
    size_t frame = 0;
    for (auto _ : state) {
        ++frame;
        if (posing == EVERY_PART)
            for (size_t i = 0; i < course.parts.size(); ++i) {
                const Pose& pose = course.partPoses[i][frame & 1];
                course.parts[i]->SetLocalPosition(pose.position);
                course.parts[i]->SetLocalRotation(pose.rotation);
            }
        if (posing == EVERY_GROUP)
            for (size_t i = 0; i < course.groups.size(); ++i) {
                const Pose& pose = course.groupPoses[i][frame & 1];
                course.groups[i]->SetLocalPosition(pose.position);
                course.groups[i]->SetLocalRotation(pose.rotation);
            }
        Vec3 sum;
        for (const SceneObject* part : course.parts)
            sum += part->Position();
        benchmark::DoNotOptimize(sum);
    }
    SetCounters(state);
}
BENCHMARK(CachedPositions)->Arg(NOTHING)->Arg(EVERY_PART)->Arg(EVERY_GROUP);

// The baseline: the same poses written as plain values (normalised as the scene object's setter does), and every
// read walks up to the root.
void WalkedPositions(benchmark::State& state) {
    Course course;
    const auto posing = static_cast<Posing>(state.range(0));
    size_t frame = 0;
    for (auto _ : state) {
        ++frame;
        if (posing == EVERY_PART)
            for (size_t i = 0; i < course.plainParts.size(); ++i) {
                const Pose& pose = course.partPoses[i][frame & 1];
                course.plainParts[i]->position = pose.position;
                course.plainParts[i]->rotation = pose.rotation.Normalized();
            }
        if (posing == EVERY_GROUP)
            for (size_t i = 0; i < course.plainGroups.size(); ++i) {
                const Pose& pose = course.groupPoses[i][frame & 1];
                course.plainGroups[i]->position = pose.position;
                course.plainGroups[i]->rotation = pose.rotation.Normalized();
            }
        benchmark::ClobberMemory();
        Vec3 sum;
        for (const PlainNode* part : course.plainParts)
            sum += PlainPosition(*part);
        benchmark::DoNotOptimize(sum);
    }
    SetCounters(state);
}
BENCHMARK(WalkedPositions)->Arg(NOTHING)->Arg(EVERY_PART)->Arg(EVERY_GROUP);

} // namespace Bench

BENCHMARK_MAIN();
