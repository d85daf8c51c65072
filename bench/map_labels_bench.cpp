// The graphic map's label placement: a plasmid of 60 features and 100 sites
// laid out as a circle and as a line, at a screen's size.
#include <benchmark/benchmark.h>

#include <random>

#include "graphicmap/MapScene.h"

namespace {

using namespace basepad::graphicmap;

// The feature list lives beside the map input because input.features is set to point at it.
struct Crowd {
    FeatureList features;
    MapInput input;
};

Crowd& Plasmid() {
    // The lambda runs once, on the first call, with the fixed seed 42, so every benchmark and
    // every run gets the same 60 features and 100 sites.
    static Crowd crowd = [] {
        Crowd c;
        std::mt19937 rng(42);
        const std::int64_t length = 9000;
        const char* keys[] = {"CDS", "gene", "promoter", "terminator", "rep_origin", "misc_feature", "primer_bind"};
        for (int i = 0; i < 60; ++i) {
            const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length)(rng);
            std::int64_t to = from + std::uniform_int_distribution<std::int64_t>(20, 1500)(rng);
            // A feature that runs past the end wraps around the origin: from 8500 with a span of
            // 1000 gives 9500, which is stored as 500.
            if (to > length) to -= length;
            // The third argument cycles -1, 0, 1. The name is the first three letters of the key
            // plus the index, so i = 8 gives key "gene" and name "gen8".
            c.features.Add(from, to, i % 3 - 1, std::string(keys[i % 7]).substr(0, 3) + std::to_string(i), keys[i % 7]);
        }
        for (int i = 0; i < 100; ++i)
            c.input.sites.push_back({std::uniform_int_distribution<std::int64_t>(1, length)(rng), "Enz" + std::to_string(i) + "I"});
        c.input.name = "crowd";
        c.input.length = length;
        c.input.circular = true;
        c.input.features = &c.features;
        return c;
    }();
    return crowd;
}

// Only the size is set, to a 1600 by 1000 screen; every other option keeps its default.
MapOptions Screen() {
    MapOptions o;
    o.width = 1600;
    o.height = 1000;
    return o;
}

// Target: under 5 ms a placement.
void BM_MapLabelsCircle(benchmark::State& state) {
    // The model is built once, outside the timed loop, so only the map building is timed.
    const MapModel model(Plasmid().input);
    for (auto _ : state) benchmark::DoNotOptimize(BuildCircularMap(model, Screen()));
}
BENCHMARK(BM_MapLabelsCircle)->Unit(benchmark::kMillisecond);

void BM_MapLabelsLine(benchmark::State& state) {
    const MapModel model(Plasmid().input);
    // The view fits the whole 9000 bases across 1600 pixels.
    const LinearView view(Plasmid().input.length, 1600);
    for (auto _ : state) benchmark::DoNotOptimize(BuildLinearMap(model, view, Screen()));
}
BENCHMARK(BM_MapLabelsLine)->Unit(benchmark::kMillisecond);

}  // namespace
