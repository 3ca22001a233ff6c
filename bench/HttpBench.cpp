// The request client's per-frame poll, idle and with requests in flight against a loopback server that holds its
// replies back, measured against the 16.67 ms budget of one frame at 60 Hz.
#include "engine/platform/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double FRAME_BUDGET_SECONDS = 1.0 / 60.0;

void BM_CurlPoll(benchmark::State& state) {
    TestSupport::LoopbackServer server;
    Engine::CurlHttpClient client;
    const int inFlight = static_cast<int>(state.range(0));
    for (int i = 0; i < inFlight; ++i)
        client.Send({Engine::HttpRequest::Method::Get, server.Address() + "/v6/never", "", ""}, false);
    // Let the connections open, so that the loop measures the steady state of waiting requests.
    for (int i = 0; i < 50; ++i)
        client.Drain(0.002);
    for (auto _ : state)
        client.Poll();
    state.counters["in_flight"] = static_cast<double>(client.InFlight());
    state.counters["percent_of_frame"] = benchmark::Counter(
        FRAME_BUDGET_SECONDS / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CurlPoll)->Arg(0)->Arg(20);

// The baseline: the in-process client's poll over as many waiting requests, which does no I/O at all.
void BM_FakePoll(benchmark::State& state) {
    Engine::FakeHttpClient client;
    for (int i = 0; i < state.range(0); ++i)
        client.Send({Engine::HttpRequest::Method::Get, "http://127.0.0.1/v6/never", "", ""}, false);
    for (auto _ : state)
        client.Poll();
    state.counters["percent_of_frame"] = benchmark::Counter(
        FRAME_BUDGET_SECONDS / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FakePoll)->Arg(0)->Arg(20);

} // namespace

BENCHMARK_MAIN();
