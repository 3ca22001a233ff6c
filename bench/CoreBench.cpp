// Per-frame dispatch of the scene against a bare loop of virtual calls, and template copy + destroy costs.
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BenchCounters.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace Bench {

/// A behaviour whose frame hook does a little work, as game behaviours do.
class Ticker : public Engine::Behaviour {
    ENGINE_COMPONENT(Ticker, Engine::Behaviour)
public:
    float value = 0;
    /// The baseline's entry point: the same work, called directly.
    virtual void Tick() { value += 1.0f; }

protected:
    void OnFrame() override { value += 1.0f; }
};
ENGINE_REGISTER(Ticker) {
    t.Field("value", &Ticker::value);
}

/// One scene of n tickers shared by the dispatch and its baseline, so that both walk the same memory.
struct TickerScene {
    Engine::Scene scene;
    std::vector<Ticker*> tickers;
    explicit TickerScene(int n) {
        for (int i = 0; i < n; ++i)
            tickers.push_back(scene.CreateObject("t")->AddComponent<Ticker>());
        scene.Frame(1.0 / 60.0);
        scene.Frame(1.0 / 60.0);
    }
    static TickerScene& Of(int n) {
        // Kept until the process ends and never destroyed: a static destroyed after main would outlive the
        // engine's own object table, which its objects need to die.
        static auto* scenes = new std::map<int, std::unique_ptr<TickerScene>>();
        auto& s = (*scenes)[n];
        if (!s)
            s = std::make_unique<TickerScene>(n);
        return *s;
    }
};

void SceneDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine::Scene& scene = TickerScene::Of(n).scene;
    const long long before = TestSupport::Allocations();
    for (auto _ : state)
        scene.Frame(1.0 / 60.0);
    state.counters["allocs/frame"] = TestSupport::AllocationsPerIteration(TestSupport::Allocations() - before, state);
    state.counters["ns/behaviour"] = TestSupport::TimePerItem(static_cast<double>(n));
}
BENCHMARK(SceneDispatch)->Arg(100)->Arg(10000);

// The baseline: a plain loop of virtual calls over the same behaviours.
void PlainVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Ticker*>& objects = TickerScene::Of(n).tickers;
    for (auto _ : state) {
        for (Ticker* o : objects)
            o->Tick();
        benchmark::ClobberMemory();
    }
    state.counters["ns/behaviour"] = TestSupport::TimePerItem(static_cast<double>(n));
}
BENCHMARK(PlainVirtualLoop)->Arg(100)->Arg(10000);

void CopyAndDestroyTemplate(benchmark::State& state) {
    Engine::Scene prototypes(false);
    Engine::Scene scene;
    const int n = static_cast<int>(state.range(0));
    // A tree of n objects: a root with chains of ten, each object with a behaviour that points at its parent.
    Engine::SceneObject* root = prototypes.CreateObject("root");
    Engine::SceneObject* parent = root;
    for (int i = 1; i < n; ++i) {
        parent = prototypes.CreateObject("o", i % 10 == 0 ? root : parent);
        parent->AddComponent<Ticker>();
    }
    for (auto _ : state) {
        Engine::SceneObject* copy = scene.Instantiate(*root);
        scene.DestroyImmediate(copy);
        scene.Frame(1.0 / 60.0);
    }
    state.SetComplexityN(n);
    state.counters["ns/object"] = TestSupport::TimePerItem(static_cast<double>(n));
}
BENCHMARK(CopyAndDestroyTemplate)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

} // namespace Bench

BENCHMARK_MAIN();
