// The ten-day window's status line on the Windows build: the real loader over the WinHTTP
// transport, against loopback servers that fail in each way a quote service can, says why
// nothing came as it does on Linux.
#include "tenday/quote_load_status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "common/charset.h"
#include "loopback_server.h"
#include "platform/win32/winhttp_transport.h"
#include "support/started_tenday_window.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tools/quote_server/quote_market.h"

namespace kestrum {
namespace {

using testing::LoopbackServer;
namespace ids = tenday::ids;

// The loader's 15-second deadline, shortened for the tests.
constexpr int kDeadlineMilliseconds = 600;

// Reads the page number after &pn= in the request, or 0 when there is none.
int pageOf(const std::string& request) {
    const size_t at = request.find("&pn=");
    return at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 4);
}

TEST(QuoteLoadStatusOnWinHttp, SaysWhyNothingCame) {
    using Ending = LoopbackServer::Ending;
    // Of 120 stocks, 60 are at or above the threshold, which is the count the ranking case expects
    // in the status.
    fixture::MarketShape shape;
    shape.stocks = 120;
    shape.atOrAboveThreshold = 60;
    const auto market = fixture::makeMarket(shape);

    struct Case {
        const char* name;
        std::optional<LoopbackServer::Handler> answer;  // none: nothing listens on the port
        const char* status;
    };
    const Case cases[] = {
        {"server refuses", std::nullopt, "未能载入行情：无法连接行情服务器"},
        {"server stays silent",
         [](const std::string&) {
             // An empty reply on a connection kept open: the connection is taken but no answer
             // ever comes, so the deadline passes.
             return LoopbackServer::Reply{"", Ending::Hang};
         },
         "未能载入行情：行情服务器15秒内没有应答"},
        {"server answers a byte at a time",
         [](const std::string&) {
             // Over 500 bytes at 50 ms each takes far longer than the 600 ms deadline, so a busy
             // but unfinished answer also times out. The status text still names 15 seconds.
             return LoopbackServer::Reply{LoopbackServer::response(200, std::string(500, ' ')),
                                          Ending::Close, 50};
         },
         "未能载入行情：行情服务器15秒内没有应答"},
        {"connection reset",
         [](const std::string&) {
             // Announces 99 body bytes, sends one, then resets the connection.
             return LoopbackServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n{",
                                          Ending::Reset};
         },
         "未能载入行情：与行情服务器的连接中断"},
        {"server answers 500",
         [](const std::string&) {
             return LoopbackServer::Reply{LoopbackServer::response(500, "Internal Server Error")};
         },
         "未能载入行情：行情服务器的应答不是行情列表（HTTP 500）"},
        {"a ranking",
         [&](const std::string& request) {
             // Each request gets the page of the fixture market that its pn asks for.
             return LoopbackServer::Reply{LoopbackServer::response(
                 200, fixture::quotePageJson(market, pageOf(request), 50))};
         },
         "共60只股票  数据时间 12-11 14:40"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LoopbackServer> server;
        std::string base;
        if (c.answer) {
            server = std::make_unique<LoopbackServer>(*c.answer);
            base = server->url("");
        } else {
            // gone closes its listener when the block ends, so nothing listens on its port by the
            // time the window loads.
            LoopbackServer gone([](const std::string&) { return LoopbackServer::Reply{}; });
            base = gone.url("");
        }
        // The window loads from base over the WinHTTP transport with the shortened deadline.
        StartedTenDayWindow window(base, win32::makeWinHttpTransport, kDeadlineMilliseconds);
        EXPECT_EQ(window.status(), c.status) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
