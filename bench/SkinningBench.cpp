// The cost of skinned characters on this machine's renderer, offscreen at the phone's portrait size: the 17
// characters a busy course shows at once (six clones, the demon, ten enemies), each a humanoid of 21 bones and
// about 2,500 vertices made here, with eleven bones moved every frame. Side by side, in alternating frames:
//   - skinned: each character a SkinnedMeshRenderer (one draw each, bones skinned on the GPU);
//   - static: the same characters as MeshRenderers of the same mesh in its bind pose (the bones still move);
//   - empty: the view alone (clear only), the floor under both.
// Each frame is waited for (the software renderer rasterises on threads of its own), so the times are wall-clock.
// The palette (every bone's world transform × inverse bind matrix, and the posed bounds) is also timed alone.
// Prints frame times, the share of each character above the empty view, the palette's share, and the ratio of
// the skinned frame to the static one.
// Then the same crowd made of the game's own skins (content/Resources/Skins), each with its controller running the
// run clip, hat and cape included: the whole frame (animation and drawing) against the empty view.

#include "engine/anim/AnimationController.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/GameTypes.h"
#include "tests/support/BenchContext.h"
#include "tests/support/BenchSummary.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr int WIDTH = 576, HEIGHT = 1248;
constexpr int CHARACTERS = 17;
constexpr double FRAME = 1.0 / 60;

OffscreenContext* Context() {
    return TestSupport::BenchContext(WIDTH, HEIGHT);
}

// The skeleton in its bind pose: each bone relative to its parent (an earlier bone), and the radius of the limb
// it carries. A leaf carries its limb along `leaf` from its own position.
struct SkeletonBone {
    const char* name;
    int parent;
    Vec3 position;
    float radius;
    Vec3 leaf;
};

const SkeletonBone SKELETON[] = {
    {"Hips", -1, {0, 1.0f, 0}, 0.16f, {}},
    {"Spine", 0, {0, 0.15f, 0}, 0.15f, {}},
    {"Chest", 1, {0, 0.2f, 0}, 0.17f, {}},
    {"Neck", 2, {0, 0.25f, 0}, 0.06f, {}},
    {"Head", 3, {0, 0.1f, 0}, 0.12f, {0, 0.25f, 0}},
    {"ShoulderL", 2, {-0.08f, 0.2f, 0}, 0.06f, {}},
    {"UpperArmL", 5, {-0.12f, 0, 0}, 0.055f, {}},
    {"LowerArmL", 6, {-0.28f, 0, 0}, 0.045f, {}},
    {"HandL", 7, {-0.25f, 0, 0}, 0.04f, {-0.12f, 0, 0}},
    {"ShoulderR", 2, {0.08f, 0.2f, 0}, 0.06f, {}},
    {"UpperArmR", 9, {0.12f, 0, 0}, 0.055f, {}},
    {"LowerArmR", 10, {0.28f, 0, 0}, 0.045f, {}},
    {"HandR", 11, {0.25f, 0, 0}, 0.04f, {0.12f, 0, 0}},
    {"UpperLegL", 0, {-0.1f, -0.05f, 0}, 0.08f, {}},
    {"LowerLegL", 13, {0, -0.42f, 0}, 0.06f, {}},
    {"FootL", 14, {0, -0.42f, 0}, 0.05f, {}},
    {"ToeL", 15, {0, -0.08f, 0.12f}, 0.04f, {0, 0, 0.08f}},
    {"UpperLegR", 0, {0.1f, -0.05f, 0}, 0.08f, {}},
    {"LowerLegR", 17, {0, -0.42f, 0}, 0.06f, {}},
    {"FootR", 18, {0, -0.42f, 0}, 0.05f, {}},
    {"ToeR", 19, {0, -0.08f, 0.12f}, 0.04f, {0, 0, 0.08f}},
};
constexpr size_t BONES = std::size(SKELETON);

// A tube of rings along each bone, from the bone to its first child (or along its leaf), the rings near the
// bone's start blended with the parent so that joints bend smoothly.
std::shared_ptr<SkinnedMesh> Humanoid() {
    constexpr int RINGS = 8, SIDES = 12;
    constexpr float BLEND = 0.3f; // of the tube's length
    auto mesh = std::make_shared<SkinnedMesh>();
    mesh->submeshes.resize(1);
    std::vector<Vec3> bind(BONES);
    for (size_t k = 0; k < BONES; ++k) {
        const SkeletonBone& b = SKELETON[k];
        bind[k] = (b.parent < 0 ? Vec3{} : bind[static_cast<size_t>(b.parent)]) + b.position;
        mesh->bones.push_back({b.name, Mat4::TRS(bind[k], Quat::Identity(), Vec3::One()).Inverse()});
    }
    for (size_t k = 0; k < BONES; ++k) {
        const SkeletonBone& b = SKELETON[k];
        Vec3 end = bind[k] + b.leaf;
        for (size_t c = k + 1; c < BONES; ++c)
            if (SKELETON[c].parent == static_cast<int>(k)) {
                end = bind[c];
                break;
            }
        const Vec3 axis = end - bind[k];
        const Vec3 d = axis.Normalized();
        const Vec3 u = Cross(std::fabs(d.y) < 0.9f ? Vec3::Up() : Vec3::Right(), d).Normalized();
        const Vec3 v = Cross(d, u);
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        for (int i = 0; i <= RINGS; ++i) {
            const float t = static_cast<float>(i) / RINGS;
            const float toParent = b.parent < 0 || t >= BLEND ? 0.0f : 0.5f * (1 - t / BLEND);
            for (int j = 0; j <= SIDES; ++j) {
                const float phi = static_cast<float>(j) / SIDES * 2 * PI;
                const Vec3 n = u * std::cos(phi) + v * std::sin(phi);
                mesh->positions.push_back(bind[k] + axis * t + n * b.radius);
                mesh->normals.push_back(n);
                mesh->uvs.push_back({static_cast<float>(j) / SIDES, t});
                mesh->boneIndices.push_back(
                    {static_cast<uint32_t>(k), static_cast<uint32_t>(std::max(b.parent, 0)), 0, 0});
                mesh->boneWeights.push_back({1 - toParent, toParent, 0, 0});
            }
        }
        auto& tris = mesh->submeshes[0];
        for (uint32_t i = 0; i < RINGS; ++i)
            for (uint32_t j = 0; j < SIDES; ++j) {
                const uint32_t a = base + i * (SIDES + 1) + j, next = a + SIDES + 1;
                tris.insert(tris.end(), {a, a + 1, next + 1, a, next + 1, next});
            }
    }
    mesh->RecalculateBounds();
    std::string error;
    if (!mesh->Validate(error))
        std::fprintf(stderr, "the bench's humanoid does not validate: %s\n", error.c_str());
    return mesh;
}

std::shared_ptr<Material> Lit(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

struct Character {
    SceneObject* object;
    std::vector<SceneObject*> bones;
    SkinnedMeshRenderer* skin = nullptr;
    float phase;
};

// The sun and the camera every crowd is seen with, from behind and above.
void AddViewAndSun(Scene& scene) {
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    SceneObject* cam = scene.CreateObject("Camera");
    cam->SetPosition({0, 4, -8});
    cam->SetRotation(Quat::LookRotation(Vec3{0, 1, 4} - Vec3{0, 4, -8}));
    cam->AddComponent<Camera>()->clear = Camera::Clear::Color;
}

// A view of the running crowd: six clones in front, ten enemies behind them, the demon (half as big again) at
// the back, all on screen.
struct Crowd {
    Scene scene;
    std::vector<Character> characters;

    Crowd(bool skinned, bool withCharacters, const std::shared_ptr<SkinnedMesh>& mesh) {
        AddViewAndSun(scene);
        if (!withCharacters)
            return;
        const auto clone = Lit(Color(0.9f, 0.6f, 0.2f, 1)), enemy = Lit(Color(0.3f, 0.4f, 0.9f, 1)),
                   demon = Lit(Color(0.8f, 0.1f, 0.1f, 1));
        for (int i = 0; i < CHARACTERS; ++i) {
            Vec3 at;
            float scale = 1;
            std::shared_ptr<Material> material;
            if (i < 6) {
                at = {-1.5f + 0.6f * static_cast<float>(i), 0, static_cast<float>(i % 2) * 0.8f};
                material = clone;
            } else if (i < 16) {
                const int e = i - 6;
                at = {-1.6f + 0.8f * static_cast<float>(e % 5), 0, 3.0f + 2.0f * static_cast<float>(e / 5)};
                material = enemy;
            } else {
                at = {0, 0, 9};
                scale = 1.5f;
                material = demon;
            }
            characters.push_back(AddCharacter(at, scale, skinned, mesh, material, static_cast<float>(i) * 0.7f));
        }
    }

    Character AddCharacter(Vec3 at, float scale, bool skinned, const std::shared_ptr<SkinnedMesh>& mesh,
                           std::shared_ptr<Material> material, float phase) {
        Character c{scene.CreateObject("Character"), {}, nullptr, phase};
        c.object->SetPosition(at);
        c.object->SetLocalScale(Vec3::One() * scale);
        SceneObject* armature = scene.CreateObject("Armature", c.object);
        for (const SkeletonBone& b : SKELETON) {
            SceneObject* bone =
                scene.CreateObject(b.name, b.parent < 0 ? armature : c.bones[static_cast<size_t>(b.parent)]);
            bone->SetLocalPosition(b.position);
            c.bones.push_back(bone);
        }
        if (skinned) {
            c.skin = c.object->AddComponent<SkinnedMeshRenderer>();
            c.skin->mesh = mesh;
            c.skin->bones.assign(c.bones.begin(), c.bones.end());
            c.skin->materials = {std::move(material)};
        } else {
            auto* r = c.object->AddComponent<MeshRenderer>();
            r->shape = MeshShape::Custom;
            r->mesh = mesh;
            r->materials = {std::move(material)};
        }
        return c;
    }

    // A run cycle on eleven bones, as the characters' clip players would pose them.
    void Animate(double time) {
        for (const Character& c : characters) {
            const float s = std::sin(static_cast<float>(time) * 8 + c.phase);
            auto turn = [&](size_t bone, Vec3 degrees) { c.bones[bone]->SetLocalEulerAngles(degrees); };
            c.bones[0]->SetLocalPosition({0, 1.0f + 0.04f * std::fabs(s), 0});
            turn(1, {0, 10 * s, 0});
            turn(4, {5 * s, 0, 0});
            turn(6, {40 * s, 0, 70});
            turn(7, {0, -30 - 20 * s, 0});
            turn(10, {-40 * s, 0, -70});
            turn(11, {0, 30 - 20 * s, 0});
            turn(13, {-35 * s, 0, 0});
            turn(14, {30 + 30 * s, 0, 0});
            turn(17, {35 * s, 0, 0});
            turn(18, {30 - 30 * s, 0, 0});
        }
    }
};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CrowdFrames(benchmark::State& state) {
    OffscreenContext* context = Context();
    if (!context) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    const auto mesh = Humanoid();
    Crowd skinned(true, true, mesh), still(false, true, mesh), empty(false, false, mesh);
    Crowd* crowds[] = {&skinned, &still, &empty};
    for (Crowd* crowd : crowds)
        crowd->scene.System<SceneRenderer>().SetContext(context);
    double time = 0;
    auto frame = [&](Crowd& crowd) {
        crowd.Animate(time);
        const double start = Seconds();
        crowd.scene.Frame(FRAME);
        context->Finish();
        return Seconds() - start;
    };
    for (int i = 0; i < 30; ++i) { // every buffer is uploaded and every cache warm
        time += FRAME;
        for (Crowd* crowd : crowds)
            frame(*crowd);
    }
    if (const char* shot = std::getenv("SKINNING_BENCH_SCREENSHOT")) {
        std::string error;
        skinned.scene.Frame(FRAME);
        if (!context->SaveScreenshot(shot, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }

    double skinnedSeconds = 0, staticSeconds = 0, emptySeconds = 0, paletteSeconds = 0;
    for (auto _ : state) {
        time += FRAME;
        // The palette alone, on freshly moved bones so that their world transforms are refreshed as in a frame.
        skinned.Animate(time + 0.5 * FRAME);
        const double start = Seconds();
        for (const Character& c : skinned.characters)
            c.skin->PrepareDraw();
        paletteSeconds += Seconds() - start;
        skinnedSeconds += frame(skinned);
        staticSeconds += frame(still);
        emptySeconds += frame(empty);
    }
    const double frames = static_cast<double>(state.iterations());
    const double skinnedMs = skinnedSeconds * 1e3 / frames, staticMs = staticSeconds * 1e3 / frames,
                 emptyMs = emptySeconds * 1e3 / frames;
    state.counters["skinned ms"] = skinnedMs;
    state.counters["static ms"] = staticMs;
    state.counters["empty ms"] = emptyMs;
    state.counters["skinned us/char"] = (skinnedMs - emptyMs) * 1e3 / CHARACTERS;
    state.counters["static us/char"] = (staticMs - emptyMs) * 1e3 / CHARACTERS;
    state.counters["palette us/char"] = paletteSeconds * 1e6 / frames / CHARACTERS;
    state.counters["ratio"] = skinnedMs / staticMs;
    state.counters["ratio over empty"] = (skinnedMs - emptyMs) / (staticMs - emptyMs);
    state.counters["skinned draws"] = skinned.scene.System<SceneRenderer>().Stats().drawCalls;
    state.counters["static draws"] = still.scene.System<SceneRenderer>().Stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(mesh->positions.size());
    state.counters["bones"] = static_cast<double>(mesh->bones.size());
    for (Crowd* crowd : crowds)
        crowd->scene.System<SceneRenderer>().SetContext(nullptr);
}

// The crowd of the game's skins in the same places: Skin0..5 as the clones, the enemies and the demon taking the
// skins in turn.
struct SkinCrowd {
    Scene scene;
    std::vector<SceneObject*> characters;

    SkinCrowd(Resources& resources, bool withCharacters) {
        AddViewAndSun(scene);
        if (!withCharacters)
            return;
        for (int i = 0; i < CHARACTERS; ++i) {
            auto skin = resources.Load<TemplateAsset>("Skins/Skin" + std::to_string(i % 6));
            if (!skin || !skin->Root())
                return;
            Vec3 at{0, 0, 9};
            float scale = 1.5f;
            if (i < 6) {
                at = {-1.5f + 0.6f * static_cast<float>(i), 0, static_cast<float>(i % 2) * 0.8f};
                scale = 1;
            } else if (i < 16) {
                const int e = i - 6;
                at = {-1.6f + 0.8f * static_cast<float>(e % 5), 0, 3.0f + 2.0f * static_cast<float>(e / 5)};
                scale = 1;
            }
            SceneObject* c = scene.Instantiate(*skin->Root(), nullptr, at, Quat::Identity());
            c->SetLocalScale(Vec3::One() * scale);
            if (auto* anim = c->GetComponent<AnimationController>())
                anim->SetTrigger("Start");
            characters.push_back(c);
        }
    }
};

void SkinFrames(benchmark::State& state) {
    OffscreenContext* context = Context();
    if (!context) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    Korvel::RegisterGameTypes();
    Resources resources(std::string(HD_SOURCE_DIR) + "/content/Resources");
    SkinCrowd crowd(resources, true), empty(resources, false);
    if (crowd.characters.size() != static_cast<size_t>(CHARACTERS)) {
        state.SkipWithError("the game's skins did not load");
        return;
    }
    for (SkinCrowd* c : {&crowd, &empty})
        c->scene.System<SceneRenderer>().SetContext(context);
    auto frame = [&](SkinCrowd& c) {
        const double start = Seconds();
        c.scene.Frame(FRAME);
        context->Finish();
        return Seconds() - start;
    };
    for (int i = 0; i < 30; ++i) {
        frame(crowd);
        frame(empty);
    }
    if (const char* shot = std::getenv("SKINNING_BENCH_SKINS_SCREENSHOT")) {
        std::string error;
        crowd.scene.Frame(FRAME);
        if (!context->SaveScreenshot(shot, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    double crowdSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        crowdSeconds += frame(crowd);
        emptySeconds += frame(empty);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["skins ms"] = crowdSeconds * 1e3 / frames;
    state.counters["skins empty ms"] = emptySeconds * 1e3 / frames;
    state.counters["skins us/char"] = (crowdSeconds - emptySeconds) * 1e6 / frames / CHARACTERS;
    state.counters["skins draws"] = crowd.scene.System<SceneRenderer>().Stats().drawCalls;
    for (SkinCrowd* c : {&crowd, &empty})
        c->scene.System<SceneRenderer>().SetContext(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Crowd/17", &CrowdFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Skins/17", &SkinFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TestSupport::BenchSummary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto c = reporter.counters;
    if (!c.empty()) {
        std::printf("\n%d characters of %.0f vertices and %.0f bones, %d x %d pixels, wall-clock per frame:\n",
                    CHARACTERS, c["vertices"], c["bones"], WIDTH, HEIGHT);
        std::printf("  skinned %.3f ms (%.0f draws), static %.3f ms (%.0f draws), empty view %.3f ms\n",
                    c["skinned ms"], c["skinned draws"], c["static ms"], c["static draws"], c["empty ms"]);
        std::printf("  per character above the empty view: skinned %.1f us, static %.1f us (palette %.2f us)\n",
                    c["skinned us/char"], c["static us/char"], c["palette us/char"]);
        std::printf("  skinned / static: %.3f per frame, %.3f above the empty view\n", c["ratio"],
                    c["ratio over empty"]);
        if (c.count("skins ms"))
            std::printf("the game's skins (controllers running, hats and capes): %.3f ms (%.0f draws), %.1f us per "
                        "character above the empty view (%.3f ms)\n",
                        c["skins ms"], c["skins draws"], c["skins us/char"], c["skins empty ms"]);
    }
    benchmark::Shutdown();
    return 0;
}
