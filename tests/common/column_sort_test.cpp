/*
 * Tests ColumnSort, a quicksort over a 1-based inclusive range of a table, keyed by a member
 * pointer and a sort order. Its pivots are drawn by nextPivotIndex from a per-thread PivotRandom
 * state. Each sort runs on a fresh thread, where the state starts at 1, so the draws, and with
 * them the final order of equal keys, are reproducible. Reference sorts written here pin down the
 * exact permutation and number of draws the sort must produce. Counted comparisons bound its cost
 * on a table built against its pivots.
 */
#include "common/column_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ranks_against_pivots.h"

namespace kestrum {
namespace {

// id is the item's 1-based starting position, so a sorted table's ids record the permutation;
// change and count are the two key columns.
struct Item {
    int id = 0;
    float change = 0;
    std::int32_t count = 0;
    std::string name;
};

// Each instance fixes the key member and the order at compile time, and is called as (table,
// first, last) with 1-based inclusive bounds.
constexpr ColumnSort<&Item::change, SortOrder::SmallestFirst> byChangeAscending;
constexpr ColumnSort<&Item::change, SortOrder::LargestFirst> byChangeDescending;
constexpr ColumnSort<&Item::count, SortOrder::LargestFirst> byCountDescending;

// Runs `work` on a fresh thread, whose PivotRandom starts at 1.
template <typename Work>
void onFreshThread(Work work) {
    // The join makes the caller wait, so results captured by reference are ready when it returns.
    std::thread(work).join();
}

std::vector<Item> itemsWithChanges(const std::vector<float>& changes) {
    std::vector<Item> items;
    for (float change : changes)
        items.push_back({static_cast<int>(items.size()) + 1, change, 0, "n"});
    return items;
}

std::vector<int> idsOf(const std::vector<Item>& items) {
    std::vector<int> ids;
    for (const Item& item : items)
        ids.push_back(item.id);
    return ids;
}

// Which run of 250 equal keys position i falls in.
int runOf250(int i) {
    // Positions 0 to 249 give run 0, positions 250 to 499 give run 1, and so on.
    return i / 250;
}

std::vector<float> changesOf(const std::vector<Item>& items) {
    std::vector<float> changes;
    for (const Item& item : items)
        changes.push_back(item.change);
    return changes;
}

TEST(NextPivotIndex, FollowsTheGeneratorFromStateOne) {
    onFreshThread([] {
        EXPECT_EQ(PivotRandom, 1u);
        // Worked example: the state becomes 1 × 214013 + 2531011 = 2745024, and 2745024 >> 16 =
        // 41. With the range 0 to 32767 the remainder leaves 41, and adding 0 gives 41.
        EXPECT_EQ(nextPivotIndex(0, 32767), 41);  // (1 * 214013 + 2531011) >> 16
        EXPECT_EQ(PivotRandom, 2745024u);
        EXPECT_EQ(nextPivotIndex(0, 32767), 18467);
        EXPECT_EQ(nextPivotIndex(0, 32767), 6334);
        // A one-entry range can only return its own index.
        EXPECT_EQ(nextPivotIndex(5, 5), 5);
        const std::int32_t drawn = nextPivotIndex(10, 12);
        EXPECT_GE(drawn, 10);
        EXPECT_LE(drawn, 12);
    });
    // Each thread has its own state.
    onFreshThread([] { EXPECT_EQ(nextPivotIndex(1, 100), 1 + 41 % 100); });
}

TEST(ColumnSort, SortsByKeyAndOrder) {
    struct Case {
        const char* name;
        std::vector<float> changes;
        bool ascending;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"falls, smallest first",
         {-3.5f, -12.0f, -0.2f, -4.1f},
         true,
         {-12.0f, -4.1f, -3.5f, -0.2f}},
        {"inflows, largest first", {1.5f, 0.8f, 12.25f}, false, {12.25f, 1.5f, 0.8f}},
        {"empty", {}, true, {}},
        {"single", {3.0f}, true, {3.0f}},
        {"already sorted", {1, 2, 3, 4, 5}, true, {1, 2, 3, 4, 5}},
        {"reversed", {5, 4, 3, 2, 1}, true, {1, 2, 3, 4, 5}},
        {"duplicates", {2, 1, 2, 1, 0}, false, {2, 2, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        onFreshThread([&c] {
            std::vector<Item> items = itemsWithChanges(c.changes);
            if (c.ascending) {
                // Every case sorts the whole table, positions 1 to size.
                byChangeAscending(items, 1, static_cast<std::int64_t>(items.size()));
            } else {
                byChangeDescending(items, 1, static_cast<std::int64_t>(items.size()));
            }
            EXPECT_EQ(changesOf(items), c.expected) << c.name;
        });
    }
}

TEST(ColumnSort, ReportCountsLargestFirstOnOwnedRecords) {
    std::vector<std::unique_ptr<Item>> table;
    for (std::int32_t count : {3, 0, 7, 0})
        table.push_back(std::make_unique<Item>(Item{0, 0, count, ""}));
    const Item* seven = table[2].get();
    // Runs on the test's own thread: only counts are compared, so which of the two zeros comes
    // first does not matter.
    byCountDescending(table, 1, 4);
    std::vector<std::int32_t> counts;
    for (const auto& item : table)
        counts.push_back(item->count);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{7, 3, 0, 0}));
    // The sort moves the unique_ptr handles and reaches the key through them; the record with
    // count 7 is the same object, now at the front.
    EXPECT_EQ(table[0].get(), seven);  // handles were exchanged, records not copied
}

TEST(ColumnSort, SortsOnlyTheGivenRange) {
    onFreshThread([] {
        std::vector<Item> items = itemsWithChanges({9, 3, 2, 1, 0});
        // Only positions 2 to 4 (3, 2, 1) are sorted, giving 9, 1, 2, 3, 0; the 9 and the 0 stay
        // put.
        byChangeAscending(items, 2, 4);
        EXPECT_EQ(changesOf(items), (std::vector<float>{9, 1, 2, 3, 0}));
        // A range reaching outside the table is cut to it.
        byChangeAscending(items, -10, 100);
        EXPECT_EQ(changesOf(items), (std::vector<float>{0, 1, 2, 3, 9}));
    });
}

// With every key equal each pass only exchanges the range's first entry with the drawn pivot
// and shrinks the range by one, so the permutation follows from the draws alone.
std::vector<int> expectedEqualKeyPermutation(int size) {
    std::vector<int> ids(size);
    for (int i = 0; i < size; ++i)
        ids[i] = i + 1;
    std::uint32_t state = 1;
    for (int low = 1; low < size; ++low) {
        state = state * 214013u + 2531011u;
        // Mirrors nextPivotIndex: step the state, keep bits 16 to 30, reduce modulo the range
        // size, then add low.
        const int pivot = low + static_cast<int>(((state >> 16) & 0x7FFF) % (size - low + 1));
        std::swap(ids[low - 1], ids[pivot - 1]);
    }
    return ids;
}

TEST(ColumnSort, EqualKeysArePermutedReproduciblyByTheDraws) {
    onFreshThread([] {
        std::vector<Item> items = itemsWithChanges(std::vector<float>(6, 1.0f));
        byChangeAscending(items, 1, 6);
        EXPECT_EQ(idsOf(items), expectedEqualKeyPermutation(6));
        // Six equal keys starting from state 1 end as 6, 4, 5, 3, 1, 2.
        EXPECT_EQ(idsOf(items), (std::vector<int>{6, 4, 5, 3, 1, 2}));
    });
}

TEST(ColumnSort, LeftRangeIsSortedWithAllItsDrawsBeforeTheRight) {
    // Reference: the plainly recursive form, whose draw order the explicit stack must keep.
    struct Recursive {
        // The pivot is swapped to the front, a strict < moves smaller keys past the boundary, and
        // the pivot then goes to the boundary. The left side is sorted before the right, which
        // fixes the order in which draws are made.
        static void sort(std::vector<Item>& t, int first, int last) {
            if (first >= last)
                return;
            std::swap(t[first - 1], t[nextPivotIndex(first, last) - 1]);
            int boundary = first;
            for (int i = first + 1; i <= last; ++i) {
                if (t[i - 1].change < t[first - 1].change)
                    std::swap(t[++boundary - 1], t[i - 1]);
            }
            std::swap(t[first - 1], t[boundary - 1]);
            sort(t, first, boundary - 1);
            sort(t, boundary + 1, last);
        }
    };
    std::vector<float> keys;
    for (int i = 0; i < 300; ++i)
        keys.push_back(static_cast<float>((i * 37) % 11));  // many equal keys
    std::vector<int> reference, sorted;
    onFreshThread([&] {
        std::vector<Item> items = itemsWithChanges(keys);
        Recursive::sort(items, 1, static_cast<int>(items.size()));
        reference = idsOf(items);
    });
    onFreshThread([&] {
        std::vector<Item> items = itemsWithChanges(keys);
        byChangeAscending(items, 1, static_cast<std::int64_t>(items.size()));
        sorted = idsOf(items);
    });
    EXPECT_EQ(sorted, reference);
}

// The sort as it stood before ranges of equal keys were made cheap: every partition compares
// its whole range. The fast form must draw the same pivots and make the same exchanges.
template <typename Row, typename Key>
void referenceSort(std::vector<Row>& table, Key Row::*key, bool smallestFirst) {
    auto comesBefore = [smallestFirst](Key a, Key pivot) {
        return smallestFirst ? a < pivot : a > pivot;
    };
    auto exchange = [&table](int a, int b) {
        if (a != b)
            std::swap(table[a - 1], table[b - 1]);
    };
    // The right range is pushed before the left, so the left range is popped and drawn for first,
    // as in the recursive form.
    std::vector<std::pair<int, int>> pending{{1, static_cast<int>(table.size())}};
    while (!pending.empty()) {
        const auto [low, high] = pending.back();
        pending.pop_back();
        if (low >= high)
            continue;
        exchange(low, nextPivotIndex(low, high));
        int boundary = low;
        for (int i = low + 1; i <= high; ++i) {
            // The comparison is strict, so keys equal to the pivot stay right of the boundary; an
            // all-equal range therefore shrinks by one entry per pass.
            if (comesBefore(table[i - 1].*key, table[low - 1].*key)) {
                ++boundary;
                exchange(boundary, i);
            }
        }
        exchange(low, boundary);
        pending.emplace_back(boundary + 1, high);
        pending.emplace_back(low, boundary - 1);
    }
}

TEST(ColumnSort, SamePermutationAndDrawsAsTheFullPartitionSort) {
    struct Shape {
        const char* name;
        int size;
        std::function<float(int)> key;  // key of the item at 0-based position i
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The shapes cover ties, a lone outlier at either end, runs, 0 against -0 (which compare
    // equal), NaNs among equal keys, and whole-market sizes.
    const Shape shapes[] = {
        {"all equal", 2000, [](int) { return 7.0f; }},
        {"all equal but the last, larger", 1500, [](int i) { return i == 1499 ? 9.0f : 7.0f; }},
        {"all equal but the first, smaller", 1500, [](int i) { return i == 0 ? 1.0f : 7.0f; }},
        {"runs of equal keys", 2000, [](int i) { return static_cast<float>(runOf250(i)); }},
        {"runs descending", 2000, [](int i) { return static_cast<float>(8 - runOf250(i)); }},
        {"three values shuffled", 1000, [](int i) { return static_cast<float>((i * 37) % 3); }},
        {"distinct", 1000, [](int i) { return static_cast<float>((i * 7919) % 1000); }},
        {"zero and negative zero", 600, [](int i) { return i % 2 ? 0.0f : -0.0f; }},
        {"equal keys around NaNs", 800, [nan](int i) { return i % 50 == 3 ? nan : 2.0f; }},
        // Whole-market sizes with the ties real columns have: changes in hundredths, a few
        // dozen report counts. The sort must never leave the quicksort's order on them.
        {"rounded changes, 20000 rows", 20000,
         [](int i) {
             // The multiplier scatters i, so changes from -30.00 to 30.00 in hundredths fall in no
             // order.
             const std::uint32_t r = static_cast<std::uint32_t>(i) * 2654435761u;
             return static_cast<float>(static_cast<int>(r % 6001) - 3000) / 100.0f;
         }},
        {"few values, 50000 rows", 50000,
         [](int i) { return static_cast<float>((static_cast<std::uint32_t>(i) * 40503u) % 41); }},
        {"two", 2, [](int) { return 1.0f; }},
        {"one", 1, [](int) { return 1.0f; }},
    };
    for (const Shape& shape : shapes) {
        std::vector<Item> items;
        for (int i = 0; i < shape.size; ++i)
            items.push_back({i + 1, shape.key(i), static_cast<std::int32_t>(shape.key(i)), ""});
        // Variants: 0 sorts change smallest first, 1 sorts change largest first, 2 sorts count
        // largest first.
        for (int variant = 0; variant < 3; ++variant) {
            std::vector<int> expected, actual;
            std::uint32_t expectedState = 0, actualState = 0;
            onFreshThread([&] {
                std::vector<Item> copy = items;
                if (variant == 2)
                    referenceSort(copy, &Item::count, false);
                else
                    referenceSort(copy, &Item::change, variant == 0);
                expected = idsOf(copy);
                // The final state counts the draws, so equal states mean the same number of
                // partitions.
                expectedState = PivotRandom;
            });
            onFreshThread([&] {
                std::vector<Item> copy = items;
                const auto last = static_cast<std::int64_t>(copy.size());
                if (variant == 0)
                    byChangeAscending(copy, 1, last);
                else if (variant == 1)
                    byChangeDescending(copy, 1, last);
                else
                    byCountDescending(copy, 1, last);
                actual = idsOf(copy);
                actualState = PivotRandom;
            });
            EXPECT_EQ(actual, expected) << shape.name << ", variant " << variant;
            EXPECT_EQ(actualState, expectedState) << shape.name << ", variant " << variant;
        }
    }
}

TEST(ColumnSort, FiveThousandEqualKeysDoNotExhaustTheStack) {
    // Every key equal is the deepest case: each pass shrinks the range by one entry only.
    onFreshThread([] {
        std::vector<Item> items = itemsWithChanges(std::vector<float>(5000, 2.5f));
        // Every pass removes one entry, so 5000 passes are needed; the sort must finish and still
        // give the permutation fixed by the draws.
        byChangeAscending(items, 1, 5000);
        EXPECT_EQ(idsOf(items), expectedEqualKeyPermutation(5000));
    });
}

TEST(ColumnSort, StopsWhenToldBetweenPartitions) {
    onFreshThread([] {
        std::vector<Item> items = itemsWithChanges(std::vector<float>(100, 1.0f));
        int asked = 0;
        // The callback is asked before each partition: it allows the first three and refuses the
        // fourth, which stops the sort.
        byChangeAscending(items, 1, 100, [&asked] { return ++asked <= 3; });
        EXPECT_EQ(asked, 4);
        std::uint32_t afterThreeDraws = 1;
        for (int draw = 0; draw < 3; ++draw)
            afterThreeDraws = afterThreeDraws * 214013u + 2531011u;
        // Three partitions mean three steps of the state from 1 and no more.
        EXPECT_EQ(PivotRandom, afterThreeDraws);  // no partition after the refusal
    });
}

// A key that counts the comparisons made with it on this thread.
struct CountedKey {
    int value = 0;
    static inline thread_local std::int64_t comparisons = 0;
    friend bool operator<(CountedKey a, CountedKey b) { return ++comparisons, a.value < b.value; }
    friend bool operator>(CountedKey a, CountedKey b) { return ++comparisons, a.value > b.value; }
    friend bool operator==(CountedKey a, CountedKey b) { return ++comparisons, a.value == b.value; }
};

struct CountedRow {
    int id = 0;
    CountedKey key;
};

std::vector<CountedRow> tableAgainstThePivots(int size, bool smallestFirst) {
    const std::vector<int> ranks = ranksAgainstThePivots(size);
    std::vector<CountedRow> rows;
    for (int i = 0; i < size; ++i)
        rows.push_back({i, {smallestFirst ? ranks[i] : size - ranks[i]}});
    return rows;
}

TEST(ColumnSort, TableMadeAgainstThePivotsCostsNLogN) {
    constexpr int kSize = 6000;
    constexpr ColumnSort<&CountedRow::key, SortOrder::SmallestFirst> ascending;
    constexpr ColumnSort<&CountedRow::key, SortOrder::LargestFirst> descending;
    const double nLogN = kSize * std::log2(kSize);
    for (const bool smallestFirst : {true, false}) {
        onFreshThread([&] {
            std::vector<CountedRow> rows = tableAgainstThePivots(kSize, smallestFirst);
            // The plain quicksort compares every pair on this table: the fixture is the worst.
            std::vector<CountedRow> plain = rows;
            CountedKey::comparisons = 0;
            referenceSort(plain, &CountedRow::key, smallestFirst);
            // Every pair compared once: 6000 × 5999 / 2 = 17,997,000.
            ASSERT_EQ(CountedKey::comparisons, std::int64_t{kSize} * (kSize - 1) / 2);

            // The reference sort used up draws on this thread; resetting to 1 gives the sort under
            // test the pivot sequence the table was built against.
            PivotRandom = 1;
            CountedKey::comparisons = 0;
            if (smallestFirst)
                ascending(rows, 1, kSize);
            else
                descending(rows, 1, kSize);
            // log2(6000) is about 12.55, so the limit is about 16 × 75,300 ≈ 1.2 million
            // comparisons, against nearly 18 million for the plain sort.
            EXPECT_LT(static_cast<double>(CountedKey::comparisons), 16 * nLogN);
            for (int i = 1; i < kSize; ++i) {
                const int before = rows[i - 1].key.value;
                const int after = rows[i].key.value;
                // A strict check also shows that every key in the table is distinct.
                ASSERT_TRUE(smallestFirst ? before < after : before > after) << i;
            }
        });
    }
}

}  // namespace
}  // namespace kestrum
