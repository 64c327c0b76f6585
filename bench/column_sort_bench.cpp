// ColumnSort over tables whose keys are all equal (the partition's bad case), over tables made
// against the pivot sequence (every pivot the worst of its range), and over distinct keys for
// comparison. Each run sorts a fresh copy of the table, from the pivot state of a fresh thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/column_sort.h"
#include "support/ranks_against_pivots.h"

namespace {

using namespace kestrum;

struct Row {
    float change = 0;
    std::int32_t id = 0;
};

constexpr ColumnSort<&Row::change, SortOrder::SmallestFirst> byChange;

template <typename KeyAt>
void sortTable(benchmark::State& state, KeyAt keyAt) {
    const std::int64_t size = state.range(0);
    std::vector<Row> table;
    for (std::int64_t i = 0; i < size; ++i)
        table.push_back({keyAt(i), static_cast<std::int32_t>(i)});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Row> copy = table;
        PivotRandom = 1;
        state.ResumeTiming();
        byChange(copy, 1, size);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * size);
}

void BM_EqualKeys(benchmark::State& state) {
    sortTable(state, [](std::int64_t) { return 2.5f; });
}
BENCHMARK(BM_EqualKeys)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_EqualKeysButOneLarger(benchmark::State& state) {
    const std::int64_t last = state.range(0) - 1;
    sortTable(state, [last](std::int64_t i) { return i == last ? 9.0f : 2.5f; });
}
BENCHMARK(BM_EqualKeysButOneLarger)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Without a bound on the depth this is quadratic: 150,000 rows took 12 s.
void BM_MadeAgainstThePivots(benchmark::State& state) {
    const std::vector<int> ranks = ranksAgainstThePivots(static_cast<int>(state.range(0)));
    sortTable(state, [&ranks](std::int64_t i) { return static_cast<float>(ranks[i]); });
}
BENCHMARK(BM_MadeAgainstThePivots)->Arg(150'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_DistinctKeys(benchmark::State& state) {
    sortTable(state, [](std::int64_t i) { return static_cast<float>((i * 7919) % 1'000'003); });
}
BENCHMARK(BM_DistinctKeys)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
