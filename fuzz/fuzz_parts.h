// Cuts a fuzz input into texts at a marker line, so that one input can carry several
// texts (a path and a document, three tables) and a seed file stays readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace kestrum::fuzz {

inline constexpr std::string_view kPartMarker = "\n#####\n";

// Exactly `count` parts: missing ones are empty, and the last one takes the rest.
inline std::vector<std::string_view> fuzzParts(const std::uint8_t* data, std::size_t size,
                                               std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t marker = rest.find(kPartMarker);
        if (marker == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, marker));
        rest.remove_prefix(marker + kPartMarker.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

}  // namespace kestrum::fuzz

// A failed property: reported on stderr and turned into a crash that libFuzzer records.
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, \
                         #condition);                                                    \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
