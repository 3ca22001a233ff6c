// A full screen of UI: what the renderer asks each frame (the draw list), what a tap costs (two hit tests and the
// event routing) and the layout written into the transforms, each against the placements asked one object at a
// time (every object walking up to its canvas), the way a caller without the top-down pass would get them.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace Bench {

using Engine::SceneObject;
using Engine::Vec2;

/// Screens of panels, each a background with a grid of labelled buttons: 1 + 4 × (1 + 12 × 2) = 101 objects per
/// screen.
struct Screens {
    Engine::Scene scene;
    Engine::UiSystem& ui = scene.System<Engine::UiSystem>();
    Engine::UiEventSystem& events = scene.System<Engine::UiEventSystem>();
    std::vector<SceneObject*> objects;

    explicit Screens(int screens) {
        for (int s = 0; s < screens; ++s) {
            SceneObject* canvas = scene.CreateObject("Screen" + std::to_string(s));
            canvas->AddComponent<Engine::Canvas>()->sortOrder = s;
            objects.push_back(canvas);
            for (int p = 0; p < 4; ++p) {
                SceneObject* panel = Rect(canvas, {0.5f, 0.2f + 0.2f * static_cast<float>(p)}, {1100, 500});
                panel->AddComponent<Engine::Image>();
                for (int b = 0; b < 12; ++b) {
                    SceneObject* button = Rect(
                        panel, {0.125f + 0.25f * static_cast<float>(b % 4), 0.2f + 0.3f * static_cast<float>(b / 4)},
                        {240, 120});
                    button->AddComponent<Engine::Image>();
                    button->AddComponent<Engine::Button>()->AddClickListener([] {});
                    SceneObject* label = Rect(button, {0.5f, 0.5f}, {200, 80});
                    label->AddComponent<Engine::Text>()->text = "Play";
                }
            }
        }
    }
    SceneObject* Rect(SceneObject* parent, Vec2 anchor, Vec2 size) {
        SceneObject* o = scene.CreateObject("Rect", parent);
        auto* r = o->AddComponent<Engine::UiRect>();
        r->SetAnchorMin(anchor);
        r->SetAnchorMax(anchor);
        r->SetSizeToAnchors(size);
        objects.push_back(o);
        return o;
    }
};

void DrawList(benchmark::State& state) {
    Screens screens(static_cast<int>(state.range(0)));
    std::vector<Engine::UiDrawItem> items;
    for (auto _ : state) {
        screens.ui.CollectDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(DrawList)->Arg(1)->Arg(4);

/// Baseline: the same placements asked object by object.
void PlacementsOneByOne(benchmark::State& state) {
    Screens screens(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const SceneObject* o : screens.objects)
            benchmark::DoNotOptimize(screens.ui.Placement(*o));
    state.counters["objects"] = static_cast<double>(screens.objects.size());
}
BENCHMARK(PlacementsOneByOne)->Arg(1)->Arg(4);

void LayoutIntoTransforms(benchmark::State& state) {
    Screens screens(static_cast<int>(state.range(0)));
    for (auto _ : state)
        screens.ui.UpdateLayout();
}
BENCHMARK(LayoutIntoTransforms)->Arg(1)->Arg(4);

/// A tap on a button of the top screen: down and up, each with a hit test through every screen above it.
void Tap(benchmark::State& state) {
    Screens screens(static_cast<int>(state.range(0)));
    const Vec2 at{486.5f, 2688 * 0.2f}; // the label of a button in the top panel
    for (auto _ : state) {
        screens.events.HandlePointer({Engine::PointerEvent::Phase::Down, 1, at});
        screens.events.HandlePointer({Engine::PointerEvent::Phase::Up, 1, at});
    }
}
BENCHMARK(Tap)->Arg(1)->Arg(4);

} // namespace Bench

BENCHMARK_MAIN();
