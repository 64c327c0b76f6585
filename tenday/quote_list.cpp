#include "tenday/quote_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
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
    static_assert(kQuotePageRows == 50, "the address asks for 50 rows a page");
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

// The pages 1..maxPages asked for ahead of the page being read, never more than
// kQuotePagesInFlight beyond the last page read, and handed out in page order. The requests
// run side by side in an exchange group; whichever answer comes first is kept until its page
// is taken.
class PagesAhead {
  public:
    PagesAhead(std::int32_t maxPages, const HttpRequestObject& request, const std::string& base,
               const Cancellation* cancellation)
        : maxPages_(maxPages),
          request_(request),
          base_(base),
          cancellation_(cancellation),
          group_(request.makeExchangeGroup()) {}

    // Asks for the pages up to kQuotePagesInFlight beyond `lastRead`, unless the load is
    // cancelled.
    void askAhead(std::int32_t lastRead) {
        if (group_ == nullptr)
            return;
        const std::int32_t last = std::min(maxPages_, lastRead + kQuotePagesInFlight);
        for (; next_ <= last; ++next_) {
            if (cancellation_ != nullptr && cancellation_->cancelled())
                return;
            FetchParameters parameters;
            parameters.cancellation = cancellation_;
            parameters.maxBodyBytes = kMaxQuotePageBytes;
            const std::string url = quotePageUrl(next_, base_);
            // Every page's request is the first one's with another address.
            if (!first_) {
                first_ = request_.exchangeFor(url, parameters);
                group_->start(static_cast<std::size_t>(next_), *first_);
            } else {
                group_->start(static_cast<std::size_t>(next_),
                              request_.exchangeLike(*first_, url, parameters));
            }
        }
    }

    // Waits for the page's answer.
    HttpReply take(std::int32_t page) {
        for (;;) {
            if (const auto kept = answers_.find(page); kept != answers_.end()) {
                HttpReply reply = std::move(kept->second);
                answers_.erase(kept);
                return reply;
            }
            std::optional<HttpEnded> ended = group_ ? group_->next() : std::nullopt;
            if (!ended) {
                // No transport could be made; or, once cancelled, the page was never asked.
                HttpReply none;
                none.outcome = group_ ? HttpOutcome::Cancelled : HttpOutcome::NoConnection;
                return none;
            }
            answers_.emplace(static_cast<std::int32_t>(ended->tag), std::move(ended->reply));
        }
    }

  private:
    const std::int32_t maxPages_;
    const HttpRequestObject& request_;
    const std::string& base_;
    const Cancellation* cancellation_;
    // Ends the requests still in flight when the load ends.
    const std::unique_ptr<HttpExchangeGroup> group_;
    std::int32_t next_ = 1;  // the next page to ask for
    std::optional<HttpExchange> first_;
    std::map<std::int32_t, HttpReply> answers_;
};

// The codes of the records, for telling a repeated code: an open-addressing table of indices
// into the records, so that a code is neither copied nor given a node of its own. Each slot
// keeps its code's hash beside the index: a look-up reaches into the records (spread over
// a whole market's memory) only when the hashes agree, and growing the table not at all. (A
// load holds far fewer than 2^32 records: 100 pages of at most 1 MB.)
class RecordCodes {
  public:
    RecordCodes(const TenDayRecords& records, std::size_t expected) : records_(records) {
        std::size_t size = 16;
        while (size < 2 * expected)
            size *= 2;
        slots_.assign(size, Slot{});
        for (std::size_t index = 0; index < records.size(); ++index)
            addIfNew(records[index].code, index);
    }

    // Notes `code` as the code of the record at `index` (the next one to be added) unless a
    // record noted before has it: then false, and nothing noted.
    bool addIfNew(std::string_view code, std::size_t index) {
        const std::uint32_t hash = hashOf(code);
        std::size_t slot = hash & (slots_.size() - 1);
        for (; slots_[slot].index != kEmpty; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot].hash == hash && records_[slots_[slot].index].code == code)
                return false;
        }
        slots_[slot] = Slot{static_cast<std::uint32_t>(index), hash};
        if (2 * ++count_ > slots_.size())
            grow();
        return true;
    }

  private:
    static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
    struct Slot {
        std::uint32_t index = kEmpty;
        std::uint32_t hash = 0;
    };

    // FNV-1a: codes are a few digits, for which a general string hash spends more time in
    // its set-up than in the bytes.
    static std::uint32_t hashOf(std::string_view code) {
        std::uint32_t hash = 2166136261u;
        for (const char c : code)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& each : old) {
            if (each.index == kEmpty)
                continue;
            std::size_t slot = each.hash & (slots_.size() - 1);
            while (slots_[slot].index != kEmpty)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = each;
        }
    }

    const TenDayRecords& records_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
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
    // Room for every page's rows at once: a whole market is read without moving them again.
    const std::size_t roomFor =
        records.size() + static_cast<std::size_t>(std::min(maxPages, 100)) * kQuotePageRows;
    records.reserve(roomFor);
    RecordCodes loadedCodes(records, roomFor);

    GbkCharacterMemo names;
    PagesAhead pages(maxPages, request, *usableBase, cancellation);
    pages.askAhead(0);
    QuotePage read;  // one page's rows at a time, in room kept from page to page
    for (std::int32_t page = 1; page <= maxPages; ++page) {
        const HttpReply reply = pages.take(page);
        if (reply.outcome == HttpOutcome::Answered)
            result.status = reply.status;
        const bool readOk =
            reply.outcome == HttpOutcome::Answered && readQuotePage(reply.body, names, read);
        const bool cancelled = cancellation != nullptr && cancellation->cancelled();
        if (cancelled || !readOk) {
            result.ending =
                cancelled ? QuoteLoadResult::Ending::Cancelled : failureOf(reply.outcome);
            result.failedPage = page;
            return result;
        }
        for (QuotePageRow& row : read.rows) {
            ++result.rowsRead;
            result.dataTime = std::max(result.dataTime, row.dataTime);
            if (isBelowMinimumInflow(row.record.tenDayNetInflow))
                return result;
            // A row without a code cannot repeat another one.
            if (!row.record.code.empty() && !loadedCodes.addIfNew(row.record.code, records.size()))
                continue;
            records.push_back(std::move(row.record));
        }
        pages.askAhead(page);
        if (progress)
            progress(page, records.size());
    }
    return result;
}

}  // namespace kestrum
