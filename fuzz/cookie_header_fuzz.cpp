// Cookie and header texts. Input: the cookies sent, then (after the marker line) those
// received; the same two texts also serve as header lines and markers.
//
// Beyond not crashing: merged cookies hold no item twice and are what the jar keeps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbk_text.h"
#include "fuzz/fuzz_parts.h"
#include "tenday/cookie_text.h"
#include "tenday/header_text.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 2);
    std::string sent(parts[0]);
    std::string received(parts[1]);

    const std::string merged = mergeCookieTexts(sent, received);
    FUZZ_CHECK(sent == merged);
    std::set<std::string> items;
    for (const std::string& item : splitText(merged, "; "))
        FUZZ_CHECK(item.empty() || items.insert(item).second);

    const std::vector<std::string> pieces = splitText(parts[0], "; ");
    for (const std::string& item : pieces)
        FUZZ_CHECK(hasCookieNamed(pieces, cookieName(item)));
    if (!pieces.empty())
        FUZZ_CHECK(indexOfItem(pieces, pieces.front()) == 1);
    joinDistinct(parts[0], parts[1]);

    const std::string headers = capitaliseHeaderNames(parts[0]);
    // Lines are joined by CR LF with none at either end; with two-byte characters a CR LF
    // can also hide inside a line, as the trail byte of one and the next byte.
    const bool singleBytes = std::none_of(parts[0].begin(), parts[0].end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    });
    if (singleBytes)
        FUZZ_CHECK(!headers.starts_with("\r\n") && !headers.ends_with("\r\n"));
    capitaliseFirst(parts[1]);
    for (const std::string& line : splitText(parts[0], "\r\n")) {
        headerName(line);
        headerValue(line);
    }
    const std::string before = textBefore(parts[0], parts[1]);
    FUZZ_CHECK(parts[0].starts_with(before));
    textBetween(parts[0], parts[1], parts[1]);
    textBetween(parts[0], "#引号", parts[1]);
    return 0;
}
