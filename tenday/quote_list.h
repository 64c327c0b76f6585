// The ten-day main-inflow ranking of all A-shares, fetched page by page from the quote
// service, largest inflow first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tenday/quote_page.h"
#include "tenday/tenday_record.h"

namespace kestrum {

class Cancellation;
class HttpRequestObject;

// How many page requests a load keeps in flight: the pages are asked for ahead of the page
// being read, at most this many pages beyond the last one read.
constexpr std::int32_t kQuotePagesInFlight = 4;
// The rows a page of the ranking holds.
constexpr std::int32_t kQuotePageRows = 50;

// The largest answer taken for a page, some seventy times a real page of 50 rows (about
// 14 KB): a larger one is no page of the ranking.
constexpr std::size_t kMaxQuotePageBytes = 1u << 20;

// The environment variable that names another quote service (scheme, host, optional port),
// for mirrors, tests and the offline demo.
constexpr const char* kQuoteBaseVariable = "KESTRUM_QUOTE_BASE";

// The configured base address when one is given and not empty, else the public service
// "http://push2.eastmoney.com".
std::string quoteServiceBase(const std::optional<std::string>& configured = std::nullopt);

// The address of page `page` (from 1) of the ranking, fifty rows a page.
std::string quotePageUrl(std::int32_t page, const std::string& base);

// The base as the page addresses start with it, or nothing when it cannot serve: not
// http:// or https:// followed by a host, a host that is not plain ASCII, or a "?" query or
// "#" fragment (which would swallow the page's own query). Any other character of its path
// that an address cannot hold as it is (not ASCII, a blank, a quote) is percent-encoded as
// UTF-8, the way a browser sends it. The base is GBK text.
std::optional<std::string> usableQuoteBase(const std::string& base);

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
        TooLarge,      // page failedPage: the answer was larger than kMaxQuotePageBytes
        Cancelled,     // the load was cancelled before page failedPage was complete
        BadAddress,    // the base address cannot serve (usableQuoteBase); nothing was asked
    };
    Ending ending = Ending::Finished;
    std::int32_t failedPage = 0;  // 0 when the load finished
    std::int32_t status = 0;      // HTTP status of the last answer; 0 when none came
    std::int32_t rowsRead = 0;    // rows of every page, those below the minimum included
    // The quote service's update time, the latest "f124" of the rows read, in Unix seconds;
    // 0 when no row carried one.
    std::int64_t dataTime = 0;
};

// Whether the load brought the whole ranking: it ended where the ranking ends (a row below
// the minimum, or the last page), not at a failed or cancelled page.
inline bool isWholeRanking(const QuoteLoadResult& result) {
    return result.ending == QuoteLoadResult::Ending::Finished;
}

// Appends to `records` every stock of the ranking with at least kMinimumTenDayInflow, in
// ranking order, fetching at most `maxPages` pages. An answer that is not JSON ends the load;
// a page without rows is passed over; the first row below the minimum ends it. A code that an
// earlier page already brought (the ranking moved between two requests) is not added again.
//
// The pages are asked for ahead, up to kQuotePagesInFlight at a time, side by side in one
// exchange group (HttpRequestObject::makeExchangeGroup; its connections are kept alive), and
// read strictly in page order on the calling thread: the records, the result and the
// progress are those of one request after another. Where the ranking ends (a row below the
// minimum, a failed page), at most kQuotePagesInFlight - 1 pages beyond it have been asked
// for; those still in flight are ended. A cancellation ends the load at once, every page in
// flight included.
// `progress` is told on the calling thread.
QuoteLoadResult loadQuoteList(std::int32_t maxPages, const HttpRequestObject& request,
                              const std::string& base, TenDayRecords& records,
                              const QuoteLoadProgress& progress = {},
                              const Cancellation* cancellation = nullptr);

}  // namespace kestrum
