#include "tenday/quote_list.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "common/cancellation.h"
#include "common/charset.h"
#include "common/number_text.h"
#include "tenday/http_request.h"
#include "tenday/json_value_text.h"

namespace kestrum {

std::string quoteServiceBase(const std::optional<std::string>& configured) {
    if (configured && !configured->empty())
        return *configured;
    return "http://push2.eastmoney.com";
}

std::string quotePageUrl(std::int32_t page, const std::string& base) {
    return base + "/api/qt/clist/get" + "?fid=f174&po=1&pz=50&pn=" + int32ToText(page) +
           "&np=1&fltt=2&invt=2&ut=" + "7c1f0e6d5b9a8c7e1f3d6b0a9e8c7d1f" +
           "&fs=m%3A0%2Bt%3A6%2Bf%3A!2%2Cm%3A0%2Bt%3A13%2Bf%3A!2%2Cm%3A0%2Bt%3A80%2Bf%3A!2%2Cm%"
           "3A1%2Bt%3A2%2Bf%3A!2%2Cm%3A1%2Bt%3A23%2Bf%3A!2%2Cm%3A0%2Bt%3A7%2Bf%3A!2%2Cm%3A1%2Bt%"
           "3A3%2Bf%3A!2" +
           "&fields=f12%2Cf14%2Cf2%2Cf160%2Cf174%2Cf175%2Cf176%2Cf177%2Cf178%2Cf179%2Cf180%"
           "2Cf181%2Cf182%2Cf183%2Cf260%2Cf261%2Cf124%2Cf1%2Cf13";
}

namespace {

// Whether an address may hold the byte as it is in its path.
bool keepsInPath(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return false;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

}  // namespace

std::optional<std::string> usableQuoteBase(const std::string& base) {
    const std::size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    const std::string scheme = base.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    if (base.find_first_of("?#") != std::string::npos)
        return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t pathStart = std::min(base.find('/', authorityStart), base.size());
    const std::string_view authority =
        std::string_view(base).substr(authorityStart, pathStart - authorityStart);
    const std::string_view host = authority.substr(authority.rfind('@') + 1);
    if (host.empty() || host.front() == ':' || !isAsciiText(authority))
        return std::nullopt;

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string usable = base.substr(0, pathStart);
    for (const char c : gbkToUtf8(std::string_view(base).substr(pathStart))) {
        const auto byte = static_cast<unsigned char>(c);
        if (keepsInPath(byte)) {
            usable += c;
        } else {
            usable += '%';
            usable += kHex[byte >> 4];
            usable += kHex[byte & 0x0F];
        }
    }
    return usable;
}

namespace {

QuoteLoadResult::Ending failureOf(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::Answered:
            return QuoteLoadResult::Ending::NotRanking;
        case HttpOutcome::NoConnection:
            return QuoteLoadResult::Ending::NoConnection;
        case HttpOutcome::TimedOut:
            return QuoteLoadResult::Ending::TimedOut;
        case HttpOutcome::Broken:
            return QuoteLoadResult::Ending::Broken;
        case HttpOutcome::TooLarge:
            return QuoteLoadResult::Ending::TooLarge;
        case HttpOutcome::Cancelled:
            return QuoteLoadResult::Ending::Cancelled;
    }
    return QuoteLoadResult::Ending::Broken;
}

// One page as a worker left it for the reader.
struct FetchedPage {
    HttpOutcome outcome = HttpOutcome::Answered;
    std::int32_t status = 0;
    std::optional<QuotePage> page;  // nothing when the answer was no ranking
};

// The pages 1..maxPages asked for by worker threads, never more than kQuotePagesInFlight
// beyond the last page read, and handed to the reader in page order.
class PagesAhead {
  public:
    PagesAhead(std::int32_t maxPages, const HttpRequestObject& request, const std::string& base,
               const Cancellation* cancellation)
        : maxPages_(maxPages),
          request_(request),
          base_(base),
          // A cancellation of the load stops the workers at once, and the reader's wait.
          wakeUp_(cancellation, [this] { stop(); }) {
        const std::int32_t workers = std::min(maxPages, kQuotePagesInFlight);
        for (std::int32_t i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    }
    ~PagesAhead() {
        stop();
        for (std::thread& worker : workers_)
            worker.join();
    }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // Waits for the page; nothing when the load was stopped first.
    std::optional<FetchedPage> take(std::int32_t page) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || fetched_.count(page) != 0; });
        if (stopped_)
            return std::nullopt;
        FetchedPage fetched = std::move(fetched_.at(page));
        fetched_.erase(page);
        return fetched;
    }

    // The reader is done with the page: the next may be asked for.
    void read(std::int32_t page) {
        {
            std::lock_guard lock(mutex_);
            lastRead_ = page;
        }
        changed_.notify_all();
    }

    // Ends every request in flight and every wait.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        stopRequests_.cancel();
        changed_.notify_all();
    }

  private:
    void work() {
        // One transport for all of this worker's pages, so its connection is kept alive.
        const std::unique_ptr<HttpTransport> transport = request_.makeTransport();
        for (;;) {
            std::int32_t page = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopped_ || next_ > maxPages_ ||
                           next_ <= lastRead_ + kQuotePagesInFlight;
                });
                if (stopped_ || next_ > maxPages_)
                    return;
                page = next_++;
            }
            FetchedPage fetched = fetch(transport.get(), page);
            {
                std::lock_guard lock(mutex_);
                fetched_.emplace(page, std::move(fetched));
            }
            changed_.notify_all();
        }
    }

    FetchedPage fetch(HttpTransport* transport, std::int32_t page) const {
        FetchedPage fetched;
        FetchParameters parameters;
        parameters.outcome = &fetched.outcome;
        parameters.statusCode = &fetched.status;
        parameters.cancellation = &stopRequests_;
        parameters.requestObject = transport;
        parameters.maxBodyBytes = kMaxQuotePageBytes;
        const std::string body = request_.fetch(quotePageUrl(page, base_), parameters);
        if (fetched.outcome == HttpOutcome::Answered)
            fetched.page = readQuotePage(body);
        return fetched;
    }

    const std::int32_t maxPages_;
    const HttpRequestObject& request_;
    const std::string& base_;
    Cancellation stopRequests_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    std::int32_t next_ = 1;      // the next page to ask for
    std::int32_t lastRead_ = 0;  // the last page the reader is done with
    std::map<std::int32_t, FetchedPage> fetched_;

    std::vector<std::thread> workers_;
    // Last: registered once everything it stops exists, and gone before any of it goes.
    Cancellation::WakeUp wakeUp_;
};

}  // namespace

QuoteLoadResult loadQuoteList(std::int32_t maxPages, const HttpRequestObject& request,
                              const std::string& base, TenDayRecords& records,
                              const QuoteLoadProgress& progress, const Cancellation* cancellation) {
    QuoteLoadResult result;
    const std::optional<std::string> usableBase = usableQuoteBase(base);
    if (!usableBase) {
        result.ending = QuoteLoadResult::Ending::BadAddress;
        return result;
    }
    if (maxPages < 1)
        return result;
    std::unordered_set<std::string> loadedCodes;
    for (const TenDayRecord& record : records)
        loadedCodes.insert(record.code);

    PagesAhead pages(maxPages, request, *usableBase, cancellation);
    for (std::int32_t page = 1; page <= maxPages; ++page) {
        std::optional<FetchedPage> fetched = pages.take(page);
        if (fetched && fetched->outcome == HttpOutcome::Answered)
            result.status = fetched->status;
        const bool cancelled = cancellation != nullptr && cancellation->cancelled();
        if (cancelled || !fetched || !fetched->page) {
            result.ending = cancelled || !fetched ? QuoteLoadResult::Ending::Cancelled
                                                  : failureOf(fetched->outcome);
            result.failedPage = page;
            return result;
        }
        for (QuotePageRow& row : fetched->page->rows) {
            ++result.rowsRead;
            result.dataTime = std::max(result.dataTime, row.dataTime);
            if (isBelowMinimumInflow(row.record.tenDayNetInflow))
                return result;
            // A row without a code cannot repeat another one.
            if (!row.record.code.empty() && !loadedCodes.insert(row.record.code).second)
                continue;
            records.push_back(std::move(row.record));
        }
        pages.read(page);
        if (progress)
            progress(page, records.size());
    }
    return result;
}

}  // namespace kestrum
