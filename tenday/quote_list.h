// The ten-day main-inflow ranking of all A-shares, fetched page by page from the quote
// service, largest inflow first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tenday/tenday_record.h"

namespace kestrum {

class Cancellation;
class HttpRequestObject;

// The smallest inflow a stock needs to be listed.
constexpr std::int64_t kMinimumTenDayInflow = 5000000;

// The environment variable that names another quote service (scheme, host, optional port),
// for mirrors, tests and the offline demo.
constexpr const char* kQuoteBaseVariable = "KESTRUM_QUOTE_BASE";

// The configured base address when one is given and not empty, else the public service
// "http://push2.eastmoney.com".
std::string quoteServiceBase(const std::optional<std::string>& configured = std::nullopt);

// The address of page `page` (from 1) of the ranking, fifty rows a page.
std::string quotePageUrl(std::int32_t page, const std::string& base);

// Told after every page: the page just handled and the records loaded so far.
using QuoteLoadProgress = std::function<void(std::int32_t page, std::size_t records)>;

// How a load went, for the window to tell the user.
struct QuoteLoadResult {
    enum class Ending {
        Finished,      // every page fetched, or a row below the minimum ended the ranking
        NoConnection,  // page failedPage: the quote service could not be reached
        TimedOut,      // page failedPage: no complete answer within the time-out
        Broken,        // page failedPage: the connection broke off before the answer was whole
        NotRanking,    // page failedPage: the answer was not a JSON document
        Cancelled,     // the load was cancelled before page failedPage was complete
    };
    Ending ending = Ending::Finished;
    std::int32_t failedPage = 0;  // 0 when the load finished
    std::int32_t status = 0;      // HTTP status of the last answer; 0 when none came
    std::int32_t rowsRead = 0;    // rows of every page, those below the minimum included
    // The quote service's update time, the latest "f124" of the rows read, in Unix seconds;
    // 0 when no row carried one.
    std::int64_t dataTime = 0;
};

// Appends to `records` every stock of the ranking with at least kMinimumTenDayInflow, in
// ranking order, fetching at most `maxPages` pages. An answer that is not JSON ends the load;
// a page without rows is passed over; the first row below the minimum ends it. A code that an
// earlier page already brought (the ranking moved between two requests) is not added again.
// A cancellation ends the load at once, the page in flight included.
QuoteLoadResult loadQuoteList(std::int32_t maxPages, const HttpRequestObject& request,
                              const std::string& base, TenDayRecords& records,
                              const QuoteLoadProgress& progress = {},
                              const Cancellation* cancellation = nullptr);

}  // namespace kestrum
