// The GBK text primitives. Input: a text, the marker line, a needle, the marker line, a
// replacement.
//
// Beyond not crashing: a found needle stands where it was found, splitting and joining give
// the text back, replacing a needle by itself changes nothing, and the cut-outs stay inside
// the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbk_text.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 3);
    const std::string_view text = parts[0], needle = parts[1], replacement = parts[2];
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t start = static_cast<std::int64_t>(replacement.size()) - 2;

    for (LetterCase letterCase : {LetterCase::Exact, LetterCase::Ignore}) {
        const int found = findText(text, needle, start, letterCase);
        FUZZ_CHECK(found == -1 ||
                   (found >= 1 && found >= start &&
                    static_cast<std::size_t>(found) - 1 + needle.size() <= text.size()));
        if (found != -1 && letterCase == LetterCase::Exact)
            FUZZ_CHECK(text.substr(found - 1, needle.size()) == needle);
        const std::string replaced = replaceAll(text, needle, replacement, letterCase);
        if (!needle.empty() && letterCase == LetterCase::Exact)
            FUZZ_CHECK(replaceAll(text, needle, needle) == text);
        if (found == -1 && start <= 1)
            FUZZ_CHECK(replaced == text);
    }

    if (!needle.empty()) {
        const std::vector<std::string> pieces = splitText(text, needle);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            joined += (i == 0 ? "" : std::string(needle)) + pieces[i];
        FUZZ_CHECK(joined == text || joined + std::string(needle) == text);
    }

    const std::string trimmed = trimText(text);
    FUZZ_CHECK(text.find(trimmed) != std::string_view::npos);
    FUZZ_CHECK(trimText(trimmed) == trimmed);
    FUZZ_CHECK(trimmed.empty() || trimmed.front() != ' ');
    FUZZ_CHECK(upperText(text).size() == text.size());

    for (std::int64_t n : {start, length - start, std::int64_t{-1}, length + 1}) {
        FUZZ_CHECK(leftText(text, n).size() <= text.size());
        FUZZ_CHECK(rightText(text, n).size() <= text.size());
        FUZZ_CHECK(middleText(text, n, start).size() <= text.size());
        FUZZ_CHECK(textSpan(text, n, start).size() <= text.size());
    }
    return 0;
}
