// The layout of a typical label (a two-line hint in a 600 × 200 rectangle) in Latin, Arabic and Japanese with the
// game's font and fallbacks: laid out afresh (shaped, broken into lines, reordered) against asked again of the
// layout cache, as a static label is every frame. Prints the microseconds of each, the cached one's ratio to the
// fresh one, each script's fresh layout against Latin's, and the allocations of a cached layout.
//
// Fresh, cached and Latin layouts run in alternating bursts inside one benchmark and are timed by the thread's
// processor time, so that a change of load on a shared machine falls on all three alike.

#include "engine/platform/Files.h"
#include "engine/render/Font.h"
#include "engine/render/FontChain.h"
#include "engine/render/TextLayout.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Engine::FontChain;
using Engine::LaidGlyph;
using Engine::TextLayout;
using Engine::TextLayoutCache;
using Engine::TextStyle;
using Engine::UiAlignment;
using Engine::Vec2;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const FontChain* GameFonts() {
    static const FontChain fonts = [] {
        const auto dir = std::filesystem::path(__FILE__).parent_path().parent_path() / "content/Resources/Fonts";
        std::string error, list;
        auto font = Engine::Font::Load((dir / "DejaVuSans.ttf").string(), error);
        if (!font) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return FontChain();
        }
        FontChain chain(font);
        std::vector<FontChain::Fallback> fallbacks;
        if (Engine::ReadWholeFile((dir / "Fallbacks.json").string(), list, error) &&
            FontChain::ParseFallbacks(list, "Fonts/Fallbacks", fallbacks, error))
            chain.AddFallbacks(fallbacks, "Fonts/Fallbacks");
        else
            std::fprintf(stderr, "%s\n", error.c_str());
        return chain;
    }();
    return fonts.Empty() ? nullptr : &fonts;
}

struct Label {
    const char* script;
    const char* text;
};
const Label LABELS[] = {
    {"Latin", "Hold anywhere to slow time down, then drag the traps out of the hero's way!"},
    {"Arabic", "المس الشاشة مع الاستمرار لإبطاء الوقت، ثم اسحب الفخاخ بعيدًا عن طريق البطل!"},
    {"Japanese", "画面を長押しして時間をゆっくりにし、罠をドラッグしてヒーローの道を空けよう！"},
};
const TextStyle STYLE{40, UiAlignment::MiddleCenter, true};
const Vec2 RECT_MIN{0, 0}, RECT_MAX{600, 200};

struct Tally {
    double seconds = 0;
    long long allocations = 0;
    template <class F> void Burst(int count, F&& layout) {
        const long long allocationsBefore = TestSupport::Allocations();
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i)
            layout();
        seconds += ThreadSeconds() - start;
        allocations += TestSupport::Allocations() - allocationsBefore;
    }
};

void LayLabel(benchmark::State& state, const Label& label) {
    const FontChain* fonts = GameFonts();
    if (!fonts) {
        state.SkipWithError("the game's font cannot be read");
        return;
    }
    std::vector<LaidGlyph> fresh, latin;
    TextLayoutCache cache;
    const int owner = 0;
    const std::string text = label.text, latinText = LABELS[0].text;
    constexpr int BURST = 20;
    Tally f, c, l;
    // The label's first frame lays it out; the frames after it are what is measured.
    size_t glyphs = cache.Get(&owner, *fonts, text, STYLE, RECT_MIN, RECT_MAX).size();
    for (auto _ : state) {
        f.Burst(BURST, [&] {
            TextLayout::Lay(*fonts, text, STYLE, RECT_MIN, RECT_MAX, fresh);
            benchmark::DoNotOptimize(fresh.data());
        });
        c.Burst(BURST, [&] {
            const auto& laid = cache.Get(&owner, *fonts, text, STYLE, RECT_MIN, RECT_MAX);
            benchmark::DoNotOptimize(laid.data());
            glyphs = laid.size();
        });
        l.Burst(BURST, [&] {
            TextLayout::Lay(*fonts, latinText, STYLE, RECT_MIN, RECT_MAX, latin);
            benchmark::DoNotOptimize(latin.data());
        });
    }
    const double layouts = static_cast<double>(state.iterations()) * BURST;
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["fresh us"] = f.seconds * 1e6 / layouts;
    state.counters["cached us"] = c.seconds * 1e6 / layouts;
    state.counters["cached/fresh"] = c.seconds / f.seconds;
    state.counters["fresh/Latin"] = f.seconds / l.seconds;
    state.counters["cached allocs"] = static_cast<double>(c.allocations) / layouts;
    state.counters["fresh allocs"] = static_cast<double>(f.allocations) / layouts;
}

// Keeps the console output and remembers each label's counters for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                for (const auto& [counter, value] : run.counters)
                    results[run.run_name.function_name][counter] = value.value;
    }
};

} // namespace

int main(int argc, char** argv) {
    for (const Label& label : LABELS)
        benchmark::RegisterBenchmark((std::string("LabelLayout/") + label.script).c_str(), &LayLabel, label)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMicroseconds of processor time per layout of a two-line label; cached/fresh is the cache's share "
                "of a fresh layout, fresh/Latin a fresh layout against the Latin label's.\n");
    std::printf("%-9s %7s %9s %10s %13s %12s %13s %14s\n", "script", "glyphs", "fresh", "cached", "cached/fresh",
                "fresh/Latin", "fresh allocs", "cached allocs");
    for (const Label& label : LABELS) {
        const auto found = reporter.results.find(std::string("LabelLayout/") + label.script);
        if (found == reporter.results.end())
            continue;
        auto& r = found->second;
        std::printf("%-9s %7.0f %9.2f %10.3f %13.4f %12.2f %13.2f %14.2f\n", label.script, r["glyphs"], r["fresh us"],
                    r["cached us"], r["cached/fresh"], r["fresh/Latin"], r["fresh allocs"], r["cached allocs"]);
    }
    return 0;
}
