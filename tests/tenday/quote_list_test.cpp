/*
 * Tests the quote-list loader against loopback quote servers: the page URL it builds, the base
 * address it picks or refuses, when a load stops, how rows become records, and how many page
 * requests it keeps in flight. Answers are JSON strings built by page() and row() and served by
 * QuoteServer or RawHttpServer. Each test runs loadQuoteList through the curl transport, then
 * checks the records it filled and the request targets the server logged. The stop-rule cases
 * share one server, switched by setPages and kept apart by a path per case. CountingPages and the
 * cancellation test hold answers at the server, so they can count how many requests the loader has
 * open at once.
 */
#include "tenday/quote_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "common/cancellation.h"
#include "common/charset.h"
#include "platform/curl/curl_transport.h"
#include "raw_http_server.h"
#include "tenday/http_request.h"
#include "tools/quote_server/quote_server.h"

namespace kestrum {
namespace {

using fixture::QuoteServer;

// Wraps the rows as the data.diff array of an answer with rc 0 and a total of 9999, joined by
// commas; an empty vector gives "diff":[].
std::string page(const std::vector<std::string>& rows) {
    std::string diff;
    for (const std::string& row : rows)
        diff += (diff.empty() ? "" : ",") + row;
    return R"({"rc":0,"data":{"total":9999,"diff":[)" + diff + "]}}";
}

// Puts the code under f12 and the inflow under f174, inserted without quotes so a case can pass a
// number, a quoted string or an exponent form. The rest adds a name, f2 and f160 by default; an
// empty rest leaves only code and inflow.
std::string row(const std::string& code, const std::string& inflow,
                const std::string& rest = R"("f14":"名","f2":10.5,"f160":-1.25)") {
    return R"({"f12":")" + code + R"(","f174":)" + inflow + (rest.empty() ? "" : "," + rest) + "}";
}

// An answer without rows, served for the pages past a case's data.
const std::string kDataNull = R"({"rc":0,"data":null})";

// Page 1's whole URL is compared byte for byte: page size 50, the percent-encoded filter and field
// list. For page 100 only the page number differs.
TEST(QuoteList, PageUrlByteForByte) {
    EXPECT_EQ(
        quotePageUrl(1, "http://127.0.0.1:8080"),
        "http://127.0.0.1:8080/api/qt/clist/get?fid=f174&po=1&pz=50&pn=1&np=1&fltt=2&invt=2&ut="
        "7c1f0e6d5b9a8c7e1f3d6b0a9e8c7d1f&fs=m%3A0%2Bt%3A6%2Bf%3A!2%2Cm%3A0%2Bt%3A13%2Bf%3A!2%"
        "2Cm%3A0%2Bt%3A80%2Bf%3A!2%2Cm%3A1%2Bt%3A2%2Bf%3A!2%2Cm%3A1%2Bt%3A23%2Bf%3A!2%2Cm%3A0%"
        "2Bt%3A7%2Bf%3A!2%2Cm%3A1%2Bt%3A3%2Bf%3A!2&fields=f12%2Cf14%2Cf2%2Cf160%2Cf174%2Cf175%"
        "2Cf176%2Cf177%2Cf178%2Cf179%2Cf180%2Cf181%2Cf182%2Cf183%2Cf260%2Cf261%2Cf124%2Cf1%"
        "2Cf13");
    const std::string hundred = quotePageUrl(100, "http://h");
    EXPECT_NE(hundred.find("&pn=100&np=1&"), std::string::npos);
}

// A non-empty configured base is used as given; an empty string or no argument falls back to the
// public default host.
TEST(QuoteList, ServiceBaseConfiguredOrPublic) {
    EXPECT_EQ(quoteServiceBase(std::string("http://127.0.0.1:1")), "http://127.0.0.1:1");
    EXPECT_EQ(quoteServiceBase(std::string()), "http://push2.eastmoney.com");
    EXPECT_EQ(quoteServiceBase(), "http://push2.eastmoney.com");
}

// One stop-rule scenario: the page source, the page limit passed to the loader, the records
// expected and the last page that must have been asked.
struct LoadCase {
    const char* name;
    int maxPages;
    fixture::PageSource pages;
    size_t records;
    int pagesRead;  // up to the page that ends the load
};

// The minimum is 5,000,000: a row with that inflow is kept, and the first row under it ends the
// load.
TEST(QuoteList, StopRules) {
    const LoadCase cases[] = {
        {"first row below the minimum", 100,
         [](int, int) {
             // The first row is already under the minimum, so nothing is kept and only page 1 is
             // read.
             return page({row("000001", "4999999"), row("000002", "4999998")});
         },
         0, 1},
        {"exactly the minimum is kept", 100,
         [](int p, int) {
             // Page 1 keeps 6000000 and 5000000, and page 2 keeps 5000000.0. Then 4999999.9 ends
             // the load: 3 records over 2 pages.
             return p == 1 ? page({row("000001", "6000000"), row("000002", "5000000")})
                           : page({row("000003", "5000000.0"), row("000004", "4999999.9")});
         },
         3, 2},
        {"pages without rows lead on to the last page", 100,
         [](int p, int) {
             // Pages 1 to 3 hold one row each and later pages have data null. A page without rows
             // does not end the load, so it reads on to page 100 with 3 records.
             return p <= 3 ? page({row("A" + std::to_string(p), "9000000")}) : kDataNull;
         },
         3, 100},
        {"server gone at page 3", 100,
         [](int p, int) -> std::optional<std::string> {
             // Pages 1 and 2 are full, 50 rows each, for 100 records. No answer for page 3 ends
             // the load there, and the 100 records stay.
             if (p >= 3)
                 return std::nullopt;
             std::vector<std::string> rows;
             for (int i = 0; i < 50; ++i)
                 rows.push_back(row(std::to_string(p * 100 + i), "9000000"));
             return page(rows);
         },
         100, 3},
        {"HTML error page", 100,
         [](int, int) { return std::string("<html><body>502 Bad Gateway</body></html>"); }, 0, 1},
        {"empty body", 100, [](int, int) { return std::string(); }, 0, 1},
        {"truncated JSON", 100,
         [](int, int) { return page({row("000001", "9000000")}).substr(0, 40); }, 0, 1},
        {"10 MB of garbage", 100, [](int, int) { return std::string(10 << 20, '\x9c'); }, 0, 1},
        {"diff is an object", 4,
         [](int, int) { return std::string(R"({"data":{"diff":{"0":{"f174":9e9}}}})"); }, 0, 4},
        {"diff is a string", 4, [](int, int) { return std::string(R"({"data":{"diff":"[]"}})"); },
         0, 4},
        {"inflow missing ends the load", 100,
         [](int, int) {
             // A row without f174 ends the load after the row before it, so 1 record.
             return page({row("000001", "9000000"), R"({"f12":"000002"})"});
         },
         1, 1},
        {"inflow \"-\" ends the load", 100,
         [](int, int) {
             // A quoted "-" inflow ends the load like a missing one.
             return page({row("000001", "9000000"), row("000002", "\"-\"")});
         },
         1, 1},
        {"inflow in exponent form", 100,
         [](int, int) {
             // 5e6 reads as 5,000,000 and is kept, yet the case expects only one record, so the
             // 1e21 row ends the load.
             return page({row("000001", "5e6"), row("000002", "1e21")});
         },
         1, 1},
        {"the same code on the next page is kept once", 2,
         [](int p, int) {
             // Code 000002 is on both pages. With 2 pages allowed, the load keeps 000001, 000002
             // and 000003 once each: 3 records.
             return p == 1 ? page({row("000001", "9000000"), row("000002", "8000000")})
                           : page({row("000002", "7000000"), row("000003", "6000000")});
         },
         3, 2},
        {"a long page with every code twice keeps each once", 1,
         [](int, int) {
             // 600 rows cycle through codes 100000 to 100299 twice. One page longer than 50 rows
             // still gives each code once: 300 records.
             std::vector<std::string> rows;
             for (int i = 0; i < 600; ++i)
                 rows.push_back(row(std::to_string(100000 + i % 300), "9000000"));
             return page(rows);
         },
         300, 1},
    };
    // One transport and one server serve every case; setPages swaps in the next case's source.
    HttpRequestObject request(curlTransportFactory());
    QuoteServer server(fixture::PageSource{});
    ASSERT_TRUE(server.listening());
    int run = 0;
    for (const LoadCase& c : cases) {
        server.setPages(c.pages);
        // Each case under a path of its own: a request asked ahead by the case before and
        // cancelled may still reach the server late.
        const std::string path = "/case" + std::to_string(++run);
        TenDayRecords records;
        // The base plus the case path leads every page URL of this case.
        loadQuoteList(c.maxPages, request, server.base() + path, records);
        EXPECT_EQ(records.size(), c.records) << c.name;
        // Every page up to the one that ends the load, and no more than three beyond it
        // (asked ahead), never one beyond the last page.
        std::multiset<int> asked;
        // Only targets under this case's path are counted, and the page number is read after
        // "&pn=".
        for (const std::string& target : server.requests())
            if (target.compare(0, path.size() + 1, path + "/") == 0)
                asked.insert(std::atoi(target.c_str() + target.find("&pn=") + 4));
        for (int p = 1; p <= c.pagesRead; ++p)
            EXPECT_EQ(asked.count(p), 1u) << c.name << ", page " << p;
        ASSERT_FALSE(asked.empty()) << c.name;
        // For "first row below the minimum", pages 2 to 4 may have been asked ahead, never page 5.
        // A case that reads to its limit, like the 100-page one, may not go past maxPages.
        EXPECT_LE(*asked.rbegin(), std::min(c.pagesRead + 3, c.maxPages)) << c.name;
        // A multiset larger than its set means some page was requested twice.
        EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), asked.size())
            << c.name << ": a page asked twice";
    }
}

// 5500 stocks, all at or above the minimum, would fill 110 pages. The limit of 100 stops the load
// at 100 × 50 = 5000 records.
TEST(QuoteList, HundredFullPagesMakeFiveThousandRecords) {
    fixture::MarketShape shape;
    shape.stocks = 5500;
    shape.atOrAboveThreshold = 5500;
    QuoteServer server(fixture::marketPages(fixture::makeMarket(shape)));
    HttpRequestObject request(curlTransportFactory());
    TenDayRecords records;
    std::vector<std::pair<int, size_t>> progress;
    loadQuoteList(100, request, server.base(), records,
                  [&progress](int p, size_t n) { progress.emplace_back(p, n); });
    EXPECT_EQ(records.size(), 5000u);
    // Asked four at a time, so they may reach the server in another order.
    auto requests = server.requests();
    // Exactly 100 targets: nothing is asked ahead past the page limit.
    ASSERT_EQ(requests.size(), 100u) << "no 101st request";
    std::set<std::string> expected;
    for (int p = 1; p <= 100; ++p)
        expected.insert(quotePageUrl(p, ""));
    EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), expected);
    ASSERT_EQ(progress.size(), 100u);
    EXPECT_EQ(progress[0], (std::pair<int, size_t>(1, 50)));
    EXPECT_EQ(progress[99], (std::pair<int, size_t>(100, 5000)));
    // The records come out in order of falling inflow.
    for (size_t i = 1; i < records.size(); ++i)
        ASSERT_GE(records[i - 1].tenDayNetInflow, records[i].tenDayNetInflow) << i;
}

TEST(QuoteList, RowsReadFromEveryIndexOfAPage) {
    // Fifty rows with codes 0..49: the records keep them in order, so paths ran from
    // data.diff[0] to data.diff[49].
    std::vector<std::string> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back(row(std::to_string(i), std::to_string(900000000 - i)));
    // A fractional inflow, 123456789.75, is held as 123456789, and the UTF-8 name is held in GBK.
    rows[0] = R"({"f12":"0","f14":"平安银行","f2":12.34,"f160":-3.5,"f174":123456789.75})";
    rows[1] = R"({"f12":"1","f14":"Ａ股 \u6837\u672c","f174":100000001})";
    // A lone 0xFF byte in the name comes out as "?". The price "-" and the change "abc" read as 0,
    // and the inflow 8e8 reads as 800000000.
    rows[2] = R"({"f12":"2","f14":"bad)"
              "\xFF"
              R"(utf8","f2":"-","f160":"abc","f174":8e8})";
    // Only page 1 has rows; page 2 of the 2 allowed gives data null.
    QuoteServer server([&rows](int p, int) { return p == 1 ? page(rows) : kDataNull; });
    HttpRequestObject request(curlTransportFactory());
    TenDayRecords records;
    loadQuoteList(2, request, server.base(), records);
    ASSERT_EQ(records.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(records[i].code, std::to_string(i));
    EXPECT_EQ(records[0].name, gbk("平安银行"));
    EXPECT_FLOAT_EQ(records[0].price, 12.34f);
    EXPECT_FLOAT_EQ(records[0].tenDayChange, -3.5f);
    EXPECT_EQ(records[0].tenDayNetInflow, 123456789);
    EXPECT_EQ(records[1].name, gbk("Ａ股 样本"));
    EXPECT_EQ(records[1].price, 0.0f) << "missing price reads as 0";
    EXPECT_EQ(records[2].name, "bad?utf8");
    EXPECT_EQ(records[2].price, 0.0f);
    EXPECT_EQ(records[2].tenDayChange, 0.0f);
    EXPECT_EQ(records[2].tenDayNetInflow, 800000000);
}

TEST(QuoteList, NumbersBeyondADoubleReadAsZeroAndTheRestOfThePageAsUsual) {
    // A 1 followed by 309 zeros is 10^309, past the largest double, like 1e400.
    const std::string digits310 = "1" + std::string(309, '0');
    // Row 1's overflowing f175 and f176 leave its other fields intact. Row 2's price and change
    // overflow to 0, and row 3's 1e-400 price reads as 0. Row 4's inflow overflows to 0, under the
    // minimum, ending the load at 3 records.
    const std::vector<std::string> rows = {
        row("000001", "9000000",
            R"("f14":"甲","f2":10.5,"f160":-1.25,"f175":1e400,"f176":)" + digits310),
        row("000002", "8000000", R"("f14":"乙","f2":1e400,"f160":-1e400)"),
        row("000003", "7000000", R"("f14":"丙","f2":1e-400,"f160":2.5)"),
        row("000004", "1e400"),
    };
    QuoteServer server([&rows](int p, int) { return p == 1 ? page(rows) : kDataNull; });
    HttpRequestObject request(curlTransportFactory());
    TenDayRecords records;
    loadQuoteList(2, request, server.base(), records);
    ASSERT_EQ(records.size(), 3u) << "an inflow beyond a double reads as 0 and ends the load";
    EXPECT_EQ(records[0].name, gbk("甲"));
    EXPECT_FLOAT_EQ(records[0].price, 10.5f);
    EXPECT_EQ(records[1].price, 0.0f);
    EXPECT_EQ(records[1].tenDayChange, 0.0f);
    EXPECT_EQ(records[1].tenDayNetInflow, 8000000);
    EXPECT_EQ(records[2].price, 0.0f);
    EXPECT_FLOAT_EQ(records[2].tenDayChange, 2.5f);
}

TEST(QuoteList, PageRequestHeadersOnTheWire) {
    using testing::RawHttpServer;
    // RawHttpServer logs the raw request bytes, so the request line and the header order can be
    // checked.
    RawHttpServer server([](const std::string&) {
        return RawHttpServer::Reply{RawHttpServer::response(200, "{\"data\":null}")};
    });
    HttpRequestObject request(curlTransportFactory());
    TenDayRecords records;
    // A page limit of 1 gives exactly one request.
    loadQuoteList(1, request, server.url(""), records);
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string wire = server.requests()[0];
    const std::string url = quotePageUrl(1, server.url(""));
    // The request line carries the page URL minus its base: path and query only.
    EXPECT_EQ(wire.substr(0, wire.find("\r\n")),
              "GET " + url.substr(server.url("").size()) + " HTTP/1.1");
    // These four headers must be sent together and in this order, with Referer set to the full
    // page URL.
    EXPECT_NE(wire.find("\r\nAccept: */*\r\nReferer: " + url +
                        "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE "
                        "9.0; Windows NT 6.1)\r\n"),
              std::string::npos)
        << wire;
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// What a quote server saw of the requests of a load: how many it held at once, the highest
// page asked for. Each answer waits until four requests are there or a moment has passed,
// so that the loader has every chance to ask for more than it may.
class CountingPages {
  public:
    explicit CountingPages(fixture::PageSource pages) : pages_(std::move(pages)) {}

    // Counts the request, holds it as described above, then answers from the page source.
    std::optional<std::string> operator()(int page, int pageSize) {
        std::unique_lock lock(mutex_);
        // Raises the in-flight count and the peak. The notify wakes awaitInFlight and any held
        // answers waiting for a fourth request.
        mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
        highestPage_ = std::max(highestPage_, page);
        changed_.notify_all();
        // Until four have been in flight at once, each answer waits up to 10 seconds for the
        // fourth. After that, each waits at most 50 ms, so a fifth request the loader should not
        // send would still overlap and be counted.
        if (mostInFlight_ < 4) {
            // The four the load asks for at its start are held until all are here, however
            // long they take to come.
            changed_.wait_for(lock, std::chrono::seconds(10),
                              [&] { return mostInFlight_ >= 4 || released_; });
        } else {
            changed_.wait_for(lock, std::chrono::milliseconds(50),
                              [&] { return inFlight_ >= 4 || released_; });
        }
        // The count drops before the lock is released, and pages_ runs outside the lock, so
        // answers can be built in parallel.
        --inFlight_;
        lock.unlock();
        return pages_(page, pageSize);
    }
    // Ends every wait, and keeps answering at once from then on.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Waits up to 10 seconds for count requests to be held at once; false on timeout.
    bool awaitInFlight(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return inFlight_ >= count; });
    }
    int mostInFlight() {
        std::lock_guard lock(mutex_);
        return mostInFlight_;
    }
    int highestPage() {
        std::lock_guard lock(mutex_);
        return highestPage_;
    }

  private:
    fixture::PageSource pages_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Requests inside operator() right now.
    int inFlight_ = 0;
    // The largest inFlight_ seen, which the tests compare with 4.
    int mostInFlight_ = 0;
    int highestPage_ = 0;
    // Once set, every wait in operator() ends at once.
    bool released_ = false;
};

// 470 stocks are at or above the minimum: 9 full pages make 450, and page 10 holds 20 more before
// the first row under it. Asking ahead may reach pages 11 to 13, not beyond.
TEST(QuoteList, AtMostFourInFlightAndThreeBeyondTheEnd) {
    fixture::MarketShape shape;
    shape.stocks = 900;
    shape.atOrAboveThreshold = 9 * 50 + 20;  // page 10 holds the first row below
    auto counting =
        std::make_shared<CountingPages>(fixture::marketPages(fixture::makeMarket(shape)));
    QuoteServer server([counting](int page, int size) { return (*counting)(page, size); });
    HttpRequestObject request(curlTransportFactory());
    TenDayRecords records;
    const QuoteLoadResult result = loadQuoteList(100, request, server.base(), records);
    EXPECT_EQ(result.ending, QuoteLoadResult::Ending::Finished);
    EXPECT_EQ(records.size(), 470u);
    EXPECT_EQ(counting->mostInFlight(), 4);
    EXPECT_GE(counting->highestPage(), 10);
    EXPECT_LE(counting->highestPage(), 13);

    // A full ranking of 100 pages: never a page beyond the last.
    shape.atOrAboveThreshold = 5500;
    shape.stocks = 5500;
    auto full = std::make_shared<CountingPages>(fixture::marketPages(fixture::makeMarket(shape)));
    // Released from the start: this run checks the page limit, not concurrency.
    full->release();
    server.setPages([full](int page, int size) { return (*full)(page, size); });
    // Cleared so the count checks only the second load.
    records.clear();
    loadQuoteList(100, request, server.base(), records);
    EXPECT_EQ(records.size(), 5000u);
    EXPECT_EQ(full->highestPage(), 100);
    EXPECT_LE(full->mostInFlight(), 4);
}

// A cancellation from another thread while four requests wait at the server: the load ends
// at once, without waiting for any of them.
TEST(QuoteList, CancellationEndsEveryRequestInFlight) {
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    int highestPage = 0;
    bool mayAnswer = false;
    // Each answer is held until mayAnswer, and the pages asked are counted and noted.
    QuoteServer server([&](int page, int) -> std::optional<std::string> {
        std::unique_lock lock(mutex);
        ++waiting;
        highestPage = std::max(highestPage, page);
        changed.notify_all();
        changed.wait(lock, [&] { return mayAnswer; });
        return std::string(R"({"data":null})");
    });
    HttpRequestObject request(curlTransportFactory());
    Cancellation cancellation;
    TenDayRecords records;
    QuoteLoadResult result;
    std::thread load(
        [&] { result = loadQuoteList(100, request, server.base(), records, {}, &cancellation); });
    {
        std::unique_lock lock(mutex);
        // Four held requests mean the loader has asked for pages 1 to 4 and is waiting for them.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 4; }));
    }
    // Cancels from this thread while the load thread is blocked on all four.
    cancellation.cancel();
    load.join();  // would wait for the server's answers if the requests were not ended
    EXPECT_EQ(result.ending, QuoteLoadResult::Ending::Cancelled);
    // No page was read yet, so the failed page is 1.
    EXPECT_EQ(result.failedPage, 1);
    {
        std::lock_guard lock(mutex);
        // Page 4 is the highest: no fifth page was asked before the cancel.
        EXPECT_EQ(highestPage, 4);
        // The held server threads are let go so the server can close.
        mayAnswer = true;
    }
    changed.notify_all();
}

// An accepted base comes back as given, except non-ASCII path bytes, percent-encoded as UTF-8,
// while an existing %41 is kept. A fragment, a query, a scheme other than http or https, no
// scheme, an empty host or a non-ASCII host give nullopt.
TEST(QuoteList, UsableBase) {
    struct Case {
        std::string base;
        std::optional<std::string> usable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://push2.example", "https://push2.example"},
        {"http://h/mirror/", "http://h/mirror/"},
        {"http://user:secret@h:1", "http://user:secret@h:1"},
        {gbk("http://h/行情"), "http://h/%E8%A1%8C%E6%83%85"},
        {"http://h/a b\"<>", "http://h/a%20b%22%3C%3E"},
        {"http://h/%41", "http://h/%41"},
        {"http://h#frag", std::nullopt},
        {"http://h/?q=1", std::nullopt},
        {"ftp://h", std::nullopt},
        {"h:80", std::nullopt},
        {"http://", std::nullopt},
        {"http://user@", std::nullopt},
        {gbk("http://行情/"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usableQuoteBase(c.base), c.usable) << c.base;
}

}  // namespace
}  // namespace kestrum
