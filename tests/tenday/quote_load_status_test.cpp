// What the status label under the left list says after a load, through the real loader, the
// curl transport and loopback servers that fail in each way a quote service can.
#include "tenday/quote_load_status.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

#include "common/charset.h"
#include "platform/curl/curl_transport.h"
#include "raw_http_server.h"
#include "support/started_tenday_window.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tools/quote_server/quote_market.h"

namespace kestrum {
namespace {

using testing::RawHttpServer;
namespace ids = tenday::ids;

// The loader's 15-second deadline, shortened for the tests, yet long enough for four pages asked
// at once from a server that answers one connection after another on a busy machine.
constexpr int kDeadlineMilliseconds = 1000;

// Page number after "&pn="; 0 when the request has none.
int pageOf(const std::string& request) {
    const size_t at = request.find("&pn=");
    return at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 4);
}

// A 200 reply with the given body.
RawHttpServer::Reply ok(const std::string& body) {
    return {RawHttpServer::response(200, body)};
}

// Each case starts a window against a server that fails one way and checks the status text, the
// record count and list rows, an empty music label and no message box.
TEST(QuoteLoadStatus, TellsWhatTheLoadBroughtOrWhyNothingCame) {
    fixture::MarketShape shape;
    shape.stocks = 400;
    shape.atOrAboveThreshold = 120;
    const auto market = fixture::makeMarket(shape);
    // The same shape with none at or above the minimum gives a ranking of outflows only.
    shape.atOrAboveThreshold = 0;
    const auto outflowsOnly = fixture::makeMarket(shape);

    using Answer = std::function<RawHttpServer::Reply(int page)>;
    struct Case {
        const char* name;
        std::optional<Answer> answer;  // none: nothing listens on the port
        const char* status;
        std::size_t records;
    };
    const Case cases[] = {
        {"server refuses", std::nullopt, "未能载入行情：无法连接行情服务器", 0},
        {"server stays silent",
         [](int) {
             // No reply at all, so the shortened deadline ends the request; the status text still
             // says 15 seconds.
             return RawHttpServer::Reply{"", RawHttpServer::Ending::Hang};
         },
         "未能载入行情：行情服务器15秒内没有应答", 0},
        {"server answers a byte at a time",
         [](int) {
             // The body, sent a byte at a time, still runs past the deadline, and the status is
             // the same as for silence.
             return RawHttpServer::Reply{RawHttpServer::response(200, std::string(500, ' ')),
                                         RawHttpServer::Ending::Close, 50};
         },
         "未能载入行情：行情服务器15秒内没有应答", 0},
        {"connection reset",
         [](int) {
             // The header promises 99 bytes, one byte comes, then the connection is reset.
             return RawHttpServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n{",
                                         RawHttpServer::Ending::Reset};
         },
         "未能载入行情：与行情服务器的连接中断", 0},
        {"server answers 500",
         [](int) {
             // A non-200 answer is named with its HTTP status.
             return RawHttpServer::Reply{RawHttpServer::response(500, "Internal Server Error")};
         },
         "未能载入行情：行情服务器的应答不是行情列表（HTTP 500）", 0},
        {"JSON without rows on every page", [](int) { return ok(R"({"rc":102,"data":null})"); },
         "未能载入行情：行情服务器的应答中没有行情（HTTP 200）", 0},
        {"a ranking", [&](int page) { return ok(fixture::quotePageJson(market, page, 50)); },
         "共120只股票  数据时间 12-11 14:40", 120},
        {"a ranking that breaks off on page 2",
         [&](int page) {
             // Page 1's 50 records are kept, and the status adds the page and code that broke off.
             if (page == 2)
                 return RawHttpServer::Reply{RawHttpServer::response(502, "Bad Gateway")};
             return ok(fixture::quotePageJson(market, page, 50));
         },
         "共50只股票  数据时间 12-11 14:40，第2页应答有误 HTTP 502", 50},
        {"a ranking without a stock above the minimum",
         [&](int page) { return ok(fixture::quotePageJson(outflowsOnly, page, 50)); },
         "共0只股票  数据时间 12-11 14:40", 0},
        {"a page larger than 1 MB", [](int) { return ok(std::string(2 << 20, ' ')); },
         "未能载入行情：行情服务器的应答过大（超过1MB）", 0},
        {"a page larger than 1 MB that does not say its length",
         [](int) {
             // No Content-Length: the 1 MB limit still applies while the body streams.
             return RawHttpServer::Reply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                         std::string(2 << 20, '0')};
         },
         "未能载入行情：行情服务器的应答过大（超过1MB）", 0},
        {"a lone surrogate in a name",
         [](int) {
             // A lone surrogate in the name does not drop the row. The second row's inflow of 0
             // ends the load at 1 record, and the data time comes from f124.
             return ok(R"({"data":{"diff":[{"f12":"600000","f14":"\u574f\ud83d","f174":9e9,)"
                       R"("f124":1765435200},{"f12":"000001","f174":0}]}})");
         },
         "共1只股票  数据时间 12-11 14:40", 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RawHttpServer> server;
        std::string base;
        if (c.answer) {
            server = std::make_unique<RawHttpServer>(
                [&c](const std::string& request) { return (*c.answer)(pageOf(request)); });
            base = server->url("");
        } else {
            // The server is destroyed at the end of this block, so nothing listens on its port and
            // the connection is refused.
            RawHttpServer gone([](const std::string&) { return RawHttpServer::Reply{}; });
            base = gone.url("");
        }
        // The window starts the load with the shortened deadline.
        StartedTenDayWindow window(base, makeCurlTransport, kDeadlineMilliseconds);
        EXPECT_EQ(window.status(), c.status) << c.name;
        EXPECT_EQ(window.program.allRecords.size(), c.records) << c.name;
        EXPECT_EQ(window.form.control(ids::quoteList).rowCount(), static_cast<int>(c.records))
            << c.name;
        EXPECT_EQ(window.form.control(ids::musicLabel).caption(), "")
            << c.name << ": the music label";
        EXPECT_TRUE(window.services.messages.empty()) << c.name << ": no message box";
    }
}

// A base address that would garble the page addresses is refused before any request, and
// the status line says so; a path that is not ASCII is sent percent-encoded as UTF-8.
TEST(QuoteLoadStatus, BaseAddressIsCheckedBeforeAnyRequest) {
    RawHttpServer server([](const std::string&) { return ok(R"({"data":null})"); });
    const std::string refused =
        "未能载入行情：行情服务器地址不能使用（KESTRUM_QUOTE_BASE须为 http:// 或 https:// "
        "加主机名，不带 ? 和 #）";
    // Each base is refused, and the logged requests stay empty.
    for (const std::string& base :
         {server.url("") + "#top", server.url("") + "?x=1", server.url("/mirror#"),
          std::string("ftp://127.0.0.1:1"), std::string("http://"), std::string("127.0.0.1"),
          std::string("http://:80"), gbk("http://行情.example")}) {
        StartedTenDayWindow window(base, makeCurlTransport, kDeadlineMilliseconds);
        EXPECT_EQ(window.status(), refused) << base;
    }
    EXPECT_TRUE(server.requests().empty());

    // A GBK path with a space is sent as UTF-8 percent-encoding, %20 for the space, ahead of the
    // API path.
    StartedTenDayWindow window(server.url("") + gbk("/行情 镜像"), makeCurlTransport,
                               kDeadlineMilliseconds);
    ASSERT_FALSE(server.requests().empty());
    const std::string wire = server.requests().front();
    EXPECT_EQ(wire.substr(0, wire.find('?')),
              "GET /%E8%A1%8C%E6%83%85%20%E9%95%9C%E5%83%8F/api/qt/clist/get");
}

// The status line takes a strip the other controls leave free, inside the window.
TEST(QuoteLoadStatus, StatusLineOverlapsNoOtherControl) {
    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    const WindowDefinition window = tenday::mainWindow(program);
    const ControlDefinition* status = nullptr;
    for (const ControlDefinition& control : window.controls) {
        if (control.name == ids::statusLine)
            status = &control;
    }
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->parent.empty());
    EXPECT_GE(status->x, 0);
    EXPECT_LE(status->x + status->width, window.width);
    EXPECT_LE(status->y + status->height, window.height);
    for (const ControlDefinition& other : window.controls) {
        if (&other == status || !other.parent.empty())
            continue;  // controls inside frames lie within their frame
        // Two rectangles are apart when one lies wholly to one side of the other; shared edges
        // count as apart.
        const bool apart =
            other.x >= status->x + status->width || status->x >= other.x + other.width ||
            other.y >= status->y + status->height || status->y >= other.y + other.height;
        EXPECT_TRUE(apart) << other.name;
    }
}

// The text is month-day and hour:minute in Beijing time, UTC+8, with seconds dropped. Zero,
// negative times and times past the year 9999, up to INT64_MAX, give empty text.
TEST(QuoteLoadStatus, DataTimeInBeijingTime) {
    struct Case {
        const char* name;
        std::int64_t unixSeconds;
        const char* text;
    };
    const Case cases[] = {
        {"afternoon", 1765435200, "12-11 14:40"},
        {"UTC evening is the next Beijing day and year", 1767196800, "01-01 00:00"},
        {"leap day, seconds dropped", 1709139779, "02-29 01:02"},
        {"last minute of the year 9999", 253402271940, "12-31 23:59"},
        {"no time", 0, ""},
        {"before 1970", -86400, ""},
        {"past the year 9999", 253402300800, ""},
        {"largest integer", INT64_MAX, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beijingTimeText(c.unixSeconds), c.text) << c.name;
}

}  // namespace
}  // namespace kestrum
