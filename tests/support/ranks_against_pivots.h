// Keys placed so that every pivot ColumnSort draws on a fresh thread is the entry that comes
// first of its range: each partition then moves nothing and leaves all but the pivot in one
// range, the quicksort's worst case. Made by playing the draws: the entry drawn from a range
// gets the next rank in the sort's order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrum {

// rank[i]: the position (0-based) the entry at position i takes in the sorted table. Give an
// ascending sort keys that grow with the rank, a descending sort keys that shrink with it.
inline std::vector<int> ranksAgainstThePivots(int size) {
    std::vector<int> slotAt(size);
    for (int i = 0; i < size; ++i)
        slotAt[i] = i;
    std::vector<int> rank(size);
    std::uint32_t state = 1;
    for (int low = 1; low < size; ++low) {
        state = state * 214013u + 2531011u;
        const int pivot = low + static_cast<int>(((state >> 16) & 0x7FFF) % (size - low + 1));
        std::swap(slotAt[low - 1], slotAt[pivot - 1]);
        rank[slotAt[low - 1]] = low - 1;
    }
    if (size > 0)
        rank[slotAt[size - 1]] = size - 1;
    return rank;
}

}  // namespace kestrum
