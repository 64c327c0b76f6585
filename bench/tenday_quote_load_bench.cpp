// The ten-day start-up load against its floor, measured side by side in one run: 100 full
// pages (5,000 stocks, every one above the minimum inflow) from the loopback quote server,
//  - loaded by loadQuoteList over the curl transport (requests asked ahead, pages decoded);
//  - fetched by a bare libcurl client that only collects the bodies: one handle after
//    another on a kept-alive connection, and four handles at a time on a multi handle.
// The floor is the faster bare client. Prints the median of each, on the clock and as the
// process's CPU time (the loopback server's share included, the same pages for all three;
// on a machine busy with other work the clock times scatter, the CPU times much less), and
// the load's ratios to the floor (the target is at most 1.5).
//
//     build/default/bench/tenday_quote_load_bench [rounds]
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/curl/curl_transport.h"
#include "tenday/http_request.h"
#include "tenday/quote_list.h"
#include "tools/quote_server/quote_server.h"

namespace {

using namespace kestrum;
using bench::median;

constexpr int kPages = 100;
constexpr int kBareInFlight = 4;

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void prepare(CURL* easy, const std::string& url, std::string& body) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
}

// One easy handle, one page after another on its kept-alive connection.
class SequentialClient {
  public:
    SequentialClient() : easy_(curl_easy_init()) {}
    ~SequentialClient() { curl_easy_cleanup(easy_); }

    size_t fetch(const std::vector<std::string>& urls) {
        size_t bytes = 0;
        for (const std::string& url : urls) {
            std::string body;
            prepare(easy_, url, body);
            curl_easy_perform(easy_);
            bytes += body.size();
        }
        return bytes;
    }

  private:
    CURL* easy_;
};

// Four easy handles on one multi handle, each taking the next page when it is done.
class MultiClient {
  public:
    MultiClient() : multi_(curl_multi_init()) {
        for (CURL*& easy : easy_)
            easy = curl_easy_init();
    }
    ~MultiClient() {
        for (CURL* easy : easy_)
            curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
    }

    size_t fetch(const std::vector<std::string>& urls) {
        size_t next = 0;
        size_t bytes = 0;
        std::string bodies[kBareInFlight];
        auto start = [&](int slot) {
            bodies[slot].clear();
            prepare(easy_[slot], urls[next++], bodies[slot]);
            curl_easy_setopt(easy_[slot], CURLOPT_PRIVATE, static_cast<long>(slot));
            curl_multi_add_handle(multi_, easy_[slot]);
        };
        for (int slot = 0; slot < kBareInFlight && next < urls.size(); ++slot)
            start(slot);
        int running = 1;
        while (running > 0) {
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                long slot = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
                curl_multi_remove_handle(multi_, message->easy_handle);
                bytes += bodies[slot].size();
                if (next < urls.size()) {
                    start(static_cast<int>(slot));
                    running = 1;
                }
            }
            if (running > 0)
                curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        return bytes;
    }

  private:
    CURLM* multi_;
    CURL* easy_[kBareInFlight];
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    fixture::MarketShape shape;
    shape.stocks = 5500;
    shape.atOrAboveThreshold = 5500;
    // The bodies are made once, so that the server's share of the two runs is small and
    // alike: a page is sent, not built, for each request.
    const auto market = fixture::makeMarket(shape);
    auto bodies = std::make_shared<std::vector<std::string>>();
    for (int page = 1; page <= kPages + 1; ++page)
        bodies->push_back(fixture::quotePageJson(market, page, 50));
    fixture::QuoteServer server([bodies](int page, int) -> std::optional<std::string> {
        return page >= 1 && page <= static_cast<int>(bodies->size()) ? (*bodies)[page - 1]
                                                                     : std::string();
    });
    if (!server.listening()) {
        std::fprintf(stderr, "cannot start the loopback quote server\n");
        return 1;
    }
    std::vector<std::string> urls;
    for (int page = 1; page <= kPages; ++page)
        urls.push_back(quotePageUrl(page, server.base()));

    const HttpRequestObject request(curlTransportFactory());
    SequentialClient sequential;
    MultiClient multi;
    size_t loaded = 0;
    size_t sequentialBytes = 0;
    size_t multiBytes = 0;
    std::vector<double> load, bareSequential, bareMulti;
    std::vector<double> loadCpu, bareSequentialCpu, bareMultiCpu;
    // The first round warms connections and caches and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        const bench::Spent l = bench::spentOn([&] {
            TenDayRecords records;
            loadQuoteList(kPages, request, server.base(), records);
            loaded = records.size();
        });
        const bench::Spent s = bench::spentOn([&] { sequentialBytes = sequential.fetch(urls); });
        const bench::Spent m = bench::spentOn([&] { multiBytes = multi.fetch(urls); });
        if (round > 0) {
            load.push_back(l.milliseconds);
            bareSequential.push_back(s.milliseconds);
            bareMulti.push_back(m.milliseconds);
            loadCpu.push_back(l.cpuMilliseconds);
            bareSequentialCpu.push_back(s.cpuMilliseconds);
            bareMultiCpu.push_back(m.cpuMilliseconds);
        }
    }
    if (loaded != 5000 || sequentialBytes == 0 || sequentialBytes != multiBytes) {
        std::fprintf(stderr, "wrong result: %zu records, %zu and %zu bytes\n", loaded,
                     sequentialBytes, multiBytes);
        return 1;
    }

    const double floor = std::min(median(bareSequential), median(bareMulti));
    const double cpuFloor = std::min(median(bareSequentialCpu), median(bareMultiCpu));
    std::printf("100 pages over loopback, median of %d rounds (%zu bytes a round)\n", rounds,
                sequentialBytes);
    std::printf("                                           clock      process CPU\n");
    std::printf("  loadQuoteList, 4 in flight, decoded  %8.2f ms  %8.2f ms\n", median(load),
                median(loadCpu));
    std::printf("  bare client, one after another       %8.2f ms  %8.2f ms\n",
                median(bareSequential), median(bareSequentialCpu));
    std::printf("  bare client, 4 in flight             %8.2f ms  %8.2f ms\n", median(bareMulti),
                median(bareMultiCpu));
    std::printf("ratio load / floor (faster bare client): clock %.2f, CPU %.2f (target <= 1.5)\n",
                median(load) / floor, median(loadCpu) / cpuFloor);
    return 0;
}
