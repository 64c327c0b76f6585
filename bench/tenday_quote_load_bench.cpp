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

// A page's request: its address and the header lines the load sends with it, so that the
// server reads the same requests from every client.
struct PageRequest {
    std::string url;
    curl_slist* headers = nullptr;
};

std::vector<PageRequest> pageRequests(const HttpRequestObject& request, const std::string& base) {
    std::vector<PageRequest> requests;
    for (int page = 1; page <= kPages; ++page) {
        PageRequest each;
        each.url = quotePageUrl(page, base);
        for (const auto& [name, value] : request.exchangeFor(each.url, {}).headers)
            each.headers = curl_slist_append(each.headers, (name + ": ").append(value).c_str());
        requests.push_back(each);
    }
    return requests;
}

void prepare(CURL* easy, const PageRequest& request, std::string& body) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers);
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

    size_t fetch(const std::vector<PageRequest>& urls) {
        size_t bytes = 0;
        for (const PageRequest& url : urls) {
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

    size_t fetch(const std::vector<PageRequest>& urls) {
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
    // One side alone (or none), for a profiler or an instruction counter to measure.
    const std::string only = argc > 2 ? argv[2] : "";
    const bool runLoad = only.empty() || only == "load";
    const bool runSequential = only.empty() || only == "sequential";
    const bool runMulti = only.empty() || only == "multi";
    if (!runLoad && !runSequential && !runMulti && only != "none") {
        std::fprintf(stderr, "usage: %s [rounds] [load|sequential|multi|none]\n", argv[0]);
        return 2;
    }
    fixture::MarketShape shape;
    shape.stocks = 5500;
    shape.atOrAboveThreshold = 5500;
    // The bodies are made once, so that the server's share of the runs is small and alike: a
    // page is sent, not built, for each request.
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

    const HttpRequestObject request(curlTransportFactory());
    const std::vector<PageRequest> requests = pageRequests(request, server.base());
    SequentialClient sequential;
    MultiClient multi;
    size_t loaded = 0;
    size_t sequentialBytes = 0;
    size_t multiBytes = 0;
    std::vector<bench::Spent> load, bareSequential, bareMulti;
    // The first round warms connections and caches and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        const bench::Spent l = bench::spentOn([&] {
            TenDayRecords records;
            if (runLoad)
                loadQuoteList(kPages, request, server.base(), records);
            loaded = records.size();
        });
        const bench::Spent s = bench::spentOn([&] {
            if (runSequential)
                sequentialBytes = sequential.fetch(requests);
        });
        const bench::Spent m = bench::spentOn([&] {
            if (runMulti)
                multiBytes = multi.fetch(requests);
        });
        if (round > 0) {
            load.push_back(l);
            bareSequential.push_back(s);
            bareMulti.push_back(m);
        }
    }
    if ((runLoad && loaded != 5000) || (runSequential && sequentialBytes == 0) ||
        (runMulti && multiBytes == 0) ||
        (runSequential && runMulti && sequentialBytes != multiBytes)) {
        std::fprintf(stderr, "wrong result: %zu records, %zu and %zu bytes\n", loaded,
                     sequentialBytes, multiBytes);
        return 1;
    }

    auto clock = [](const std::vector<bench::Spent>& runs) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const bench::Spent& run : runs)
            values.push_back(run.milliseconds);
        return median(values);
    };
    auto cpu = [](const std::vector<bench::Spent>& runs) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const bench::Spent& run : runs)
            values.push_back(run.cpuMilliseconds);
        return median(values);
    };
    std::printf("100 pages over loopback, median of %d rounds (%zu bytes a round)\n", rounds,
                std::max(sequentialBytes, multiBytes));
    std::printf("                                           clock      process CPU\n");
    if (runLoad)
        std::printf("  loadQuoteList, 4 in flight, decoded  %8.2f ms  %8.2f ms\n", clock(load),
                    cpu(load));
    if (runSequential)
        std::printf("  bare client, one after another       %8.2f ms  %8.2f ms\n",
                    clock(bareSequential), cpu(bareSequential));
    if (runMulti)
        std::printf("  bare client, 4 in flight             %8.2f ms  %8.2f ms\n", clock(bareMulti),
                    cpu(bareMulti));
    if (!only.empty())
        return 0;
    const double clockFloor = std::min(clock(bareSequential), clock(bareMulti));
    const double cpuFloor = std::min(cpu(bareSequential), cpu(bareMulti));
    std::printf("load / floor (the faster bare client):  clock %.2f   CPU %.2f   (target <= 1.5)\n",
                clock(load) / clockFloor, cpu(load) / cpuFloor);
    return 0;
}
