// ColumnSort. Input: the keys, one byte each (few distinct values, so that runs of equal
// keys are common; one byte value stands for NaN), and the range to sort.
//
// Beyond not crashing: the sort is a permutation, orders the range, leaves the rest alone,
// and on small ranges matches a plain recursive quicksort draw for draw as long as that one
// stays within the depth at which the sort turns to merge sorting. With eight key values a
// path of partitions holds at most eight between two NaN pivots: each NaN costs its own
// partition, and the range after it has no known smallest key, so the eight values may each
// cost one again. Deeper than 9 per NaN + 8 a range may be merge sorted instead.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/column_sort.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

namespace {

struct Row {
    float key = 0;
    std::int32_t count = 0;
    int id = 0;
};

constexpr ColumnSort<&Row::key, SortOrder::SmallestFirst> byKeyAscending;
constexpr ColumnSort<&Row::count, SortOrder::LargestFirst> byCountDescending;

// The sort in its plainest form: every partition compares its whole range.
template <typename Key>
void plainSort(std::vector<Row>& t, Key Row::*key, bool smallestFirst, int first, int last) {
    if (first >= last)
        return;
    std::swap(t[first - 1], t[nextPivotIndex(first, last) - 1]);
    int boundary = first;
    for (int i = first + 1; i <= last; ++i) {
        const Key a = t[i - 1].*key, pivot = t[first - 1].*key;
        if (smallestFirst ? a < pivot : a > pivot)
            std::swap(t[++boundary - 1], t[i - 1]);
    }
    std::swap(t[first - 1], t[boundary - 1]);
    plainSort(t, key, smallestFirst, first, boundary - 1);
    plainSort(t, key, smallestFirst, boundary + 1, last);
}

// Runs `work` with the pivot generator in the state a fresh thread starts from, and reports
// the state it leaves.
template <typename Work>
std::uint32_t fromFirstDraw(Work work) {
    PivotRandom = 1;
    work();
    return PivotRandom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool byCount = input.ConsumeBool();
    const auto firstWanted = input.ConsumeIntegralInRange<std::int64_t>(-2, 8);
    const auto tail = input.ConsumeIntegralInRange<std::int64_t>(-2, 8);
    std::vector<Row> rows;
    while (input.remaining_bytes() > 0) {
        const auto byte = input.ConsumeIntegral<std::uint8_t>();
        const float key = byte == 0xFF ? std::numeric_limits<float>::quiet_NaN()
                                       : static_cast<float>(byte % 8) - 3.0f;
        rows.push_back({key, static_cast<std::int32_t>(byte % 5), static_cast<int>(rows.size())});
    }
    const auto count = static_cast<std::int64_t>(rows.size());
    const std::int64_t last = count - tail;

    std::vector<Row> sorted = rows;
    const std::uint32_t state = fromFirstDraw([&] {
        if (byCount)
            byCountDescending(sorted, firstWanted, last);
        else
            byKeyAscending(sorted, firstWanted, last);
    });

    // A permutation of the range; the rest untouched.
    const std::int64_t first = std::max<std::int64_t>(firstWanted, 1);
    const std::int64_t end = std::min(last, count);
    std::vector<int> seen(rows.size(), 0);
    for (std::int64_t i = 0; i < count; ++i) {
        const bool inRange = i + 1 >= first && i + 1 <= end;
        if (!inRange)
            FUZZ_CHECK(sorted[i].id == rows[i].id);
        FUZZ_CHECK(++seen[sorted[i].id] == 1);
    }
    // Ordered. NaN compares with nothing, so float keys are checked only without one.
    bool anyNan = false;
    std::int64_t nansInRange = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        anyNan = anyNan || std::isnan(rows[i].key);
        if (std::isnan(rows[i].key) && i + 1 >= first && i + 1 <= end)
            ++nansInRange;
    }
    for (std::int64_t i = first; i < end; ++i) {
        if (byCount)
            FUZZ_CHECK(sorted[i - 1].count >= sorted[i].count);
        else if (!anyNan)
            FUZZ_CHECK(sorted[i - 1].key <= sorted[i].key);
    }

    const bool withinDepth = byCount || 9 * nansInRange + 8 < columnSortDepthLimit(end - first + 1);
    if (first < end && end - first < 600 && withinDepth) {
        std::vector<Row> plain = rows;
        const std::uint32_t plainState = fromFirstDraw([&] {
            if (byCount)
                plainSort(plain, &Row::count, false, static_cast<int>(first),
                          static_cast<int>(end));
            else
                plainSort(plain, &Row::key, true, static_cast<int>(first), static_cast<int>(end));
        });
        for (std::int64_t i = 0; i < count; ++i)
            FUZZ_CHECK(sorted[i].id == plain[i].id);
        FUZZ_CHECK(state == plainState);
    }
    return 0;
}
