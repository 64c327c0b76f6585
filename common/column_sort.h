// The quicksort with a pseudo-random pivot behind every sorting heading. It reorders a record
// table in place over a 1-based range by one key field in one direction; it is not stable,
// and where records with equal keys end up depends on the pivots drawn.
//
// The pivot sequence is the same on every fresh thread, so a table can be written to make
// every pivot the worst one of its range. A range whose partitions have gone far deeper than
// random pivots ever take it is therefore finished by a merge sort, which bounds the whole
// sort by n log n; ordinary tables never get there and keep the quicksort's order.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrum {

// Pivot generator state, one word per thread, starting at 1 and never reseeded. Every fresh
// thread therefore draws the same pivots for the same input.
inline thread_local std::uint32_t PivotRandom = 1;

// A position between `first` and `last` inclusive, from a linear congruential generator with
// a 15-bit output; advances the calling thread's PivotRandom.
inline std::int32_t nextPivotIndex(std::int32_t first, std::int32_t last) {
    PivotRandom = PivotRandom * 214013u + 2531011u;
    const std::int64_t r = (PivotRandom >> 16) & 0x7FFF;
    const std::int64_t width = static_cast<std::int64_t>(last) - first + 1;
    if (width <= 0)
        return first;
    return static_cast<std::int32_t>(first + r % width);
}

enum class SortOrder { SmallestFirst, LargestFirst };

// How many partitions deep a range of a sort over `count` entries may lie before the rest of
// it is merge sorted: twice the depth of a balanced split, as an introsort allows, and a fixed
// allowance on top. Random pivots on a 5,500-row table reach about 27 partitions, rarely 38,
// each further level about three times rarer than the one before; the allowance keeps
// ordinary tables some fifty levels clear of the limit, while a table made against the
// pivots costs at most the limit times its length before the merge sort takes over.
// Steps that skip the partition (a pivot equal to the range's known smallest key) do not
// count: they cost no comparisons.
inline constexpr std::int32_t columnSortDepthLimit(std::int64_t count) {
    constexpr std::int32_t kAllowance = 64;
    const auto log2 = static_cast<std::int32_t>(
        std::bit_width(static_cast<std::uint64_t>(count > 1 ? count : 1)) - 1);
    return 2 * log2 + kAllowance;
}

// One sort bound to a key field (a data member pointer, e.g. &DailyRecord::twentyDayChange)
// and an order. Works on any random-access table whose entries are records or handles of
// records (std::unique_ptr, pointers); sorting exchanges entries only.
template <auto KeyField, SortOrder Order>
struct ColumnSort {
    // Sorts entries `first` to `last` (1-based, inclusive); a range reaching outside the table
    // is cut to it.
    template <typename Table>
    void operator()(Table& table, std::int64_t first, std::int64_t last) const {
        (*this)(table, first, last, [] { return true; });
    }

    // The same, asked before each partition whether to go on: a sort that may take long (all
    // keys equal over a huge table) can be abandoned, leaving the table in some order.
    template <typename Table, typename KeepGoing>
    void operator()(Table& table, std::int64_t first, std::int64_t last,
                    KeepGoing keepGoing) const {
        if (first < 1)
            first = 1;
        if (last > static_cast<std::int64_t>(table.size()))
            last = static_cast<std::int64_t>(table.size());
        if (first >= last)
            return;
        const std::int32_t depthLimit = columnSortDepthLimit(last - first + 1);
        // Pending ranges, the one on top sorted next. A range's left part is pushed above its
        // right part, so the left is sorted completely, with all its pivot draws, before the
        // right; the stack keeps the depth off the call stack when all keys are equal.
        std::vector<Range<KeyOf<Table>>> pending;
        pending.push_back(
            {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last), std::nullopt, 0});
        while (!pending.empty()) {
            const Range<KeyOf<Table>> range = pending.back();
            pending.pop_back();
            if (range.low >= range.high)
                continue;
            if (!keepGoing())
                return;
            if (range.depth >= depthLimit) {
                mergeSort(table, range.low, range.high);
                continue;
            }
            const std::int32_t pivot = nextPivotIndex(range.low, range.high);
            if (range.floor && keyOf(table[pivot - 1]) == *range.floor) {
                // No key of the range comes before this pivot's, so its partition would
                // exchange nothing but the pivot itself: the pivot stays first and the rest
                // of the range follows. Skipping the comparisons keeps a range of equal
                // keys at linear cost.
                exchange(table, range.low, pivot);
                pending.push_back({range.low + 1, range.high, range.floor, range.depth});
                continue;
            }
            const std::int32_t boundary = partition(table, range.low, range.high, pivot);
            const std::int32_t depth = range.depth + 1;
            // Nothing after the pivot comes before it; the left part keeps the range's floor.
            pending.push_back({boundary + 1, range.high, keyOf(table[boundary - 1]), depth});
            pending.push_back({range.low, boundary - 1, range.floor, depth});
        }
    }

  private:
    template <typename Entry>
    static const auto& keyOf(const Entry& entry) {
        return std::invoke(KeyField, entry);
    }

    template <typename Key>
    static bool comesBefore(const Key& key, const Key& pivot) {
        if constexpr (Order == SortOrder::SmallestFirst) {
            return key < pivot;
        } else {
            return key > pivot;
        }
    }

    template <typename Table>
    using KeyOf = std::remove_cvref_t<decltype(keyOf(std::declval<Table&>()[0]))>;

    // A range still to sort (1-based, inclusive); `floor`, when known, is a key that no key of
    // the range comes before; `depth` counts the partitions the range lies within.
    template <typename Key>
    struct Range {
        std::int32_t low = 0;
        std::int32_t high = 0;
        std::optional<Key> floor;
        std::int32_t depth = 0;
    };

    // The order of the merge sort: the sort's own, with NaN after every number so that the
    // order is strict and weak (NaN comes before nothing in the quicksort either).
    template <typename Key>
    static bool mergeOrder(const Key& a, const Key& b) {
        if constexpr (std::is_floating_point_v<Key>) {
            if (std::isnan(a) || std::isnan(b))
                return !std::isnan(a);
        }
        return comesBefore(a, b);
    }

    // Sorts the range in n log n whatever its keys. A stable sort: its result is the same
    // with every standard library.
    template <typename Table>
    static void mergeSort(Table& table, std::int32_t low, std::int32_t high) {
        std::stable_sort(
            table.begin() + (low - 1), table.begin() + high,
            [](const auto& a, const auto& b) { return mergeOrder(keyOf(a), keyOf(b)); });
    }

    // Exchanging an entry with itself is skipped: a record held by value would otherwise be
    // moved onto itself.
    template <typename Table>
    static void exchange(Table& table, std::int32_t a, std::int32_t b) {
        using std::swap;
        if (a != b)
            swap(table[a - 1], table[b - 1]);
    }

    // Puts the drawn pivot at its final place and returns that 1-based position; the records
    // before it come before the pivot, those after it do not. Equal keys stay where they are.
    template <typename Table>
    static std::int32_t partition(Table& table, std::int32_t low, std::int32_t high,
                                  std::int32_t pivot) {
        exchange(table, low, pivot);
        std::int32_t boundary = low;
        for (std::int32_t i = low + 1; i <= high; ++i) {
            if (comesBefore(keyOf(table[i - 1]), keyOf(table[low - 1]))) {
                ++boundary;
                exchange(table, boundary, i);
            }
        }
        exchange(table, low, boundary);
        return boundary;
    }
};

}  // namespace kestrum
