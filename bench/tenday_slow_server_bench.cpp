// The ten-day load against a distant server: the loopback quote server holds every answer
// back 50 ms, as a public server's round trip does. The market has 63 full pages of stocks
// above the minimum inflow; page 64 is where the list ends. Prints, for each round, the time
// from the first request to the end of the load, the status line, the most requests the
// server had in flight at once and the pages asked beyond page 64. The target: within 1.2 s,
// "共3150只股票" on the status line, at most 4 in flight, at most 3 pages beyond. Between two
// rounds the server answers what the load asked beyond its end page, so that those requests
// are not counted in the next round.
//
//     build/default/bench/tenday_slow_server_bench [rounds] [delay-ms]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/charset.h"
#include "platform/curl/curl_transport.h"
#include "tenday/http_request.h"
#include "tenday/quote_list.h"
#include "tenday/quote_load_status.h"
#include "tools/quote_server/quote_server.h"

namespace {

using namespace kestrum;
using Clock = std::chrono::steady_clock;

constexpr int kFullPages = 63;
constexpr int kLastPage = kFullPages + 1;

// The most pages one load asks for: the full pages and the end page, then the pages asked
// ahead of the end page before it was read.
constexpr int kAskedPages = kLastPage + 3;

// What the server saw during one load.
struct Traffic {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> firstRequest;
    int inFlight = 0;
    int mostInFlight = 0;
    int highestPage = 0;
    int answered = 0;

    void reset() {
        std::lock_guard lock(mutex);
        firstRequest.reset();
        inFlight = mostInFlight = highestPage = answered = 0;
    }

    // Waits until the pages a load asked for beyond its end page have been answered too, so
    // that none of them is counted as in flight during the next load (at most two seconds).
    void settle() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(2),
                         [this] { return inFlight == 0 && answered >= kAskedPages; });
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int delayMilliseconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 50;
    fixture::MarketShape shape;
    shape.stocks = kFullPages * 50 + 400;
    shape.atOrAboveThreshold = kFullPages * 50;
    const auto market = fixture::makeMarket(shape);
    std::vector<std::string> bodies;
    for (int page = 1; page <= 100; ++page)
        bodies.push_back(fixture::quotePageJson(market, page, 50));

    Traffic traffic;
    fixture::QuoteServer server([&](int page, int) -> std::optional<std::string> {
        {
            std::lock_guard lock(traffic.mutex);
            if (!traffic.firstRequest)
                traffic.firstRequest = Clock::now();
            traffic.mostInFlight = std::max(traffic.mostInFlight, ++traffic.inFlight);
            traffic.highestPage = std::max(traffic.highestPage, page);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        {
            std::lock_guard lock(traffic.mutex);
            --traffic.inFlight;
            ++traffic.answered;
        }
        traffic.changed.notify_all();
        return page >= 1 && page <= 100 ? bodies[page - 1] : std::string();
    });
    if (!server.listening()) {
        std::fprintf(stderr, "cannot start the loopback quote server\n");
        return 1;
    }

    const HttpRequestObject request(curlTransportFactory());
    std::printf("%d full pages and the end page, each answer %d ms late\n", kFullPages,
                delayMilliseconds);
    std::vector<double> times;
    bool allRight = true;
    for (int round = 1; round <= rounds; ++round) {
        traffic.reset();
        TenDayRecords records;
        const QuoteLoadResult result = loadQuoteList(100, request, server.base(), records);
        const auto end = Clock::now();
        traffic.settle();
        std::lock_guard lock(traffic.mutex);
        const double milliseconds =
            traffic.firstRequest
                ? std::chrono::duration<double, std::milli>(end - *traffic.firstRequest).count()
                : 0;
        times.push_back(milliseconds);
        const std::string status = gbkToUtf8(quoteLoadStatusText(result, records.size()));
        const int beyond = std::max(0, traffic.highestPage - kLastPage);
        const bool right = status.find("共3150只股票") == 0 && traffic.mostInFlight <= 4 &&
                           beyond <= 3 && milliseconds <= 1200;
        allRight = allRight && right;
        std::printf("  round %d: %7.1f ms  \"%s\"  most in flight %d, pages beyond %d %s\n", round,
                    milliseconds, status.c_str(), traffic.mostInFlight, beyond,
                    right ? "" : " <- off target");
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms from the first request to the list (target <= 1200 ms)\n",
                times[times.size() / 2]);
    return allRight ? 0 : 1;
}
