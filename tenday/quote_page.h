// One answer of the quote service, read for the ranking in a single pass straight from its
// UTF-8 bytes: the rows of data.diff with the five fields of a record and the data time.
//
// The page reads exactly as a JsonDocument of the answer's GBK text read by member paths
// would: the same rows, texts and numbers, the same pages refused. So:
// - the body counts up to its first zero byte; a byte-order mark is no JSON;
// - a member given twice counts with its last value ("data", "diff" and each field);
// - a field holds a string, a number (its shortest text read back), true/false, null (empty),
//   an object or an array (their text forms); a row that is no object has only empty fields;
// - codes and names come out in GBK, byte for byte as utf8ToGbk gives them;
// - a number beyond a double's range reads as 0 in every field, and the rest of the page
//   reads as usual.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tenday/gbk_character_memo.h"
#include "tenday/tenday_record.h"

namespace kestrum {

// The smallest inflow a stock needs to be listed.
constexpr std::int64_t kMinimumTenDayInflow = 5000000;

// Whether an inflow lies below the minimum, compared as the ranking's rule says: in double
// precision, with a margin of 0.0000001.
bool isBelowMinimumInflow(std::int64_t inflow);

struct QuotePageRow {
    TenDayRecord record;
    std::int64_t dataTime = 0;  // "f124": when the service updated the row, Unix seconds
};

struct QuotePage {
    // The rows in page order, up to and including the first whose inflow is below the
    // minimum: what follows it is never read.
    std::vector<QuotePageRow> rows;
};

// Nothing when the body is not one JSON value, nests deeper than 512, or is null: an answer
// that is no ranking. A JSON value without data.diff rows is a page without rows.
std::optional<QuotePage> readQuotePage(std::string_view body);
// The same, with the characters of the names turned into GBK through `memo`, which the pages
// of one load share.
std::optional<QuotePage> readQuotePage(std::string_view body, GbkCharacterMemo& memo);
// The same into `page`, whose room for rows a load keeps from one page to the next; false,
// and no rows, when the body is no ranking.
bool readQuotePage(std::string_view body, GbkCharacterMemo& memo, QuotePage& page);

}  // namespace kestrum
