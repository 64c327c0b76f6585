// The quote page reader: the bytes of an answer to the rows they give.
//
// Beyond not crashing: the single-pass reader gives exactly what the long way gives (the
// body as GBK text in a JsonDocument, read by member paths), byte for byte and bit for bit;
// only the last row may lie below the minimum inflow. The page is read a second time through
// the memo of names the first reading taught, as the next page of a load would be: the names
// then come through the memo's table, and must read the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_parts.h"
#include "tenday/quote_page.h"
#include "tests/support/quote_page_reference.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<QuotePage> expected = reference::readQuotePageByPaths(body);
    GbkCharacterMemo memo;
    const std::optional<QuotePage> page = readQuotePage(body, memo);
    FUZZ_CHECK(reference::differenceBetween(page, expected).empty());
    FUZZ_CHECK(reference::differenceBetween(readQuotePage(body, memo), expected).empty());
    if (page) {
        for (std::size_t i = 0; i + 1 < page->rows.size(); ++i)
            FUZZ_CHECK(!isBelowMinimumInflow(page->rows[i].record.tenDayNetInflow));
    }
    return 0;
}
