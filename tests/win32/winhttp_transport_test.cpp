#include "platform/win32/winhttp_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "common/charset.h"
#include "loopback_server.h"
#include "tenday/http_request.h"

namespace kestrum {

// Failure messages name the outcome.
void PrintTo(HttpOutcome outcome, std::ostream* out) {
    // Indexed by the outcome's integer value, so the order of these names has to follow the order
    // of HttpOutcome's enumerators.
    static const char* const names[] = {"Answered", "NoConnection", "TimedOut",
                                        "Broken",   "TooLarge",     "Cancelled"};
    *out << names[static_cast<int>(outcome)];
}

namespace {

using testing::LoopbackServer;

HttpReply exchangeOnce(const HttpExchange& exchange) {
    // Each call makes its own transport. EXPECT_NE records a failure without stopping, and a
    // default HttpReply is then returned in place of an exchange.
    auto transport = win32::makeWinHttpTransport();
    EXPECT_NE(transport, nullptr);
    return transport ? transport->exchange(exchange) : HttpReply{};
}

std::string headOf(const std::string& request) {
    // Keeps everything up to and including the CR LF that ends the last header line. For "GET /
    // HTTP/1.1\r\nA: b\r\n\r\nbody" the blank line is found at 20, and substr(0, 22) ends with "A:
    // b\r\n".
    return request.substr(0, request.find("\r\n\r\n") + 2);
}

TEST(WinHttpTransport, SendsExactlyTheGivenHeadersAndReturnsTheFinalAnswer) {
    LoopbackServer server([](const std::string&) {
        return LoopbackServer::Reply{
            LoopbackServer::response(200, std::string("body\0bytes", 10), "Set-Cookie: a=1\r\n")};
    });
    HttpExchange exchange;
    exchange.url = server.url("/api/qt/clist/get?pn=2&fs=m:0+t:6");
    // The X-Name value is GBK bytes, not UTF-8; the exchange must still go through.
    exchange.headers = {{"Accept", "*/*"}, {"Accept-Language", "zh-cn"}, {"X-Name", gbk("计算")}};
    const HttpReply reply = exchangeOnce(exchange);

    EXPECT_EQ(reply.status, 200);
    // The 10-byte body has an embedded NUL, so a body cut at the first NUL would fail here.
    EXPECT_EQ(reply.body, std::string("body\0bytes", 10));
    EXPECT_EQ(reply.headers.find("HTTP/"), std::string::npos) << "no status line";
    EXPECT_NE(reply.headers.find("Set-Cookie: a=1\r\n"), std::string::npos) << reply.headers;

    ASSERT_EQ(server.requests().size(), 1u);
    const std::string head = headOf(server.requests()[0]);
    // rfind(..., 0) == 0 tests whether the string starts with the request line. The query's "+"
    // and ":" must reach the server as given.
    EXPECT_EQ(head.rfind("GET /api/qt/clist/get?pn=2&fs=m:0+t:6 HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nAccept: */*\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nAccept-Language: zh-cn\r\n"), std::string::npos) << head;
    // The Host header carries the loopback server's port.
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos)
        << head;
    // Nothing of the transport's own: no user agent, no compression.
    EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
}

TEST(WinHttpTransport, VerbsAndBodies) {
    struct Case {
        const char* name;
        std::string verb;
        std::string body;
        std::string requestLine;
        bool bodySent;
        std::string answerBody;
    };
    const Case cases[] = {
        {"post with body", "POST", "a=1&b=2", "POST /x HTTP/1.1", true, "ok"},
        {"put with body", "PUT", "data", "PUT /x HTTP/1.1", true, "ok"},
        {"delete without body", "DELETE", "", "DELETE /x HTTP/1.1", false, "ok"},
        // An answer to HEAD has no body, whatever its Content-Length says.
        {"head", "HEAD", "", "HEAD /x HTTP/1.1", false, ""},
    };
    for (const Case& c : cases) {
        // A new server for each case, so requests()[0] is always this case's request.
        LoopbackServer server([](const std::string&) {
            return LoopbackServer::Reply{LoopbackServer::response(201, "ok")};
        });
        HttpExchange exchange;
        exchange.verb = c.verb;
        exchange.url = server.url("/x");
        exchange.body = c.body;
        exchange.timeoutMilliseconds = 5000;
        const HttpReply reply = exchangeOnce(exchange);
        EXPECT_EQ(reply.outcome, HttpOutcome::Answered) << c.name;
        EXPECT_EQ(reply.status, 201) << c.name;
        // For HEAD the server still sends "ok", but answerBody expects an empty body.
        EXPECT_EQ(reply.body, c.answerBody) << c.name;
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        const std::string request = server.requests()[0];
        EXPECT_EQ(request.rfind(c.requestLine + "\r\n", 0), 0u) << c.name << ": " << request;
        if (c.bodySent) {
            EXPECT_NE(request.find("Content-Length: " + std::to_string(c.body.size()) + "\r\n"),
                      std::string::npos)
                << c.name;
            // The body must be the last bytes of the request, right after the head.
            EXPECT_EQ(request.substr(request.size() - c.body.size()), c.body) << c.name;
        }
    }
}

TEST(WinHttpTransport, AnswersComeWithTheirStatusAndBody) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        int dripMilliseconds;
    };
    const Case cases[] = {
        {"ok", 200, "{\"rc\":0}", 0},
        {"not found", 404, "not here", 0},
        {"server error", 500, "Internal Server Error", 0},
        // Many small reads, each of what has arrived, make up the whole answer.
        {"ok, a byte at a time", 200, std::string(40, 'x'), 2},
    };
    for (const Case& c : cases) {
        // c is captured by reference; the server lives only for this iteration, so the reference
        // never outlives the case.
        LoopbackServer server([&c](const std::string&) {
            return LoopbackServer::Reply{LoopbackServer::response(c.status, c.body),
                                         LoopbackServer::Ending::Close, c.dripMilliseconds};
        });
        HttpExchange exchange;
        exchange.url = server.url("/");
        // With a 2 ms drip, 40 bytes take at least 80 ms, well inside the 10-second limit.
        exchange.timeoutMilliseconds = 10000;
        const HttpReply reply = exchangeOnce(exchange);
        EXPECT_EQ(reply.outcome, HttpOutcome::Answered) << c.name;
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.body, c.body) << c.name;
    }
}

TEST(WinHttpTransport, RedirectsFollowedUnlessTurnedOff) {
    LoopbackServer server([](const std::string& request) {
        if (request.rfind("GET /old ", 0) == 0)
            return LoopbackServer::Reply{
                LoopbackServer::response(302, "moved", "Location: /new\r\n")};
        return LoopbackServer::Reply{LoopbackServer::response(200, "arrived")};
    });
    HttpExchange exchange;
    exchange.url = server.url("/old");
    HttpReply reply = exchangeOnce(exchange);
    // The transport followed the 302 from /old to /new, so the reply is /new's.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "arrived");
    EXPECT_EQ(reply.headers.find("Location"), std::string::npos)
        << "headers of the final answer only: " << reply.headers;

    exchange.followRedirects = false;
    reply = exchangeOnce(exchange);
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.body, "moved");
    // Two requests for the followed redirect (/old, then /new) and one for the unfollowed one make
    // three.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(WinHttpTransport, NamedProxyGetsTheWholeAddress) {
    LoopbackServer proxy([](const std::string&) {
        return LoopbackServer::Reply{LoopbackServer::response(200, "from proxy")};
    });
    HttpExchange exchange;
    // The .invalid domain never resolves, so only the proxy can answer. The proxy sees the
    // absolute URL in the request line.
    exchange.url = "http://quotes.invalid/api?pn=1";
    exchange.proxy = proxy.hostAndPort();
    const HttpReply reply = exchangeOnce(exchange);
    EXPECT_EQ(reply.body, "from proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // WinHTTP names the port even when it is the scheme's own.
    const std::string requestLine = proxy.requests()[0].substr(0, proxy.requests()[0].find("\r\n"));
    EXPECT_TRUE(requestLine == "GET http://quotes.invalid/api?pn=1 HTTP/1.1" ||
                requestLine == "GET http://quotes.invalid:80/api?pn=1 HTTP/1.1")
        << requestLine;
}

// Every failure ends with an empty reply and the reason; the deadline holds for the whole
// exchange however the server spreads its bytes.
TEST(WinHttpTransport, FailedExchangesEndEmptyAndSayWhy) {
    using Ending = LoopbackServer::Ending;
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        HttpOutcome outcome;
    };
    const std::string endlessHead = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    // The head promises 1000 bytes but only the 8 bytes of "{\"data\":" follow; Hang turns this
    // into TimedOut, while Close and Reset turn it into Broken.
    const std::string partial = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"data\":";
    const Case cases[] = {
        {"silent server", {"", Ending::Hang}, HttpOutcome::TimedOut},
        {"head, then silence", {partial, Ending::Hang}, HttpOutcome::TimedOut},
        // Each read gets a byte in time; only a deadline for the whole exchange ends these.
        {"body dripping a byte every 200 ms",
         {endlessHead + std::string(1000, 'x'), Ending::Close, 200},
         HttpOutcome::TimedOut},
        {"head dripping a byte every 200 ms",
         {LoopbackServer::response(200, "late"), Ending::Close, 200},
         HttpOutcome::TimedOut},
        {"closed before answering", {"", Ending::Close}, HttpOutcome::Broken},
        {"reset before answering", {"", Ending::Reset}, HttpOutcome::Broken},
        {"closed mid-body", {partial, Ending::Close}, HttpOutcome::Broken},
        {"reset mid-body", {partial, Ending::Reset}, HttpOutcome::Broken},
    };
    const auto deadline = std::chrono::milliseconds(1000);
    for (const Case& c : cases) {
        LoopbackServer server([&c](const std::string&) { return c.reply; });
        HttpExchange exchange;
        exchange.url = server.url("/");
        exchange.timeoutMilliseconds = static_cast<int>(deadline.count());
        const auto start = std::chrono::steady_clock::now();
        const HttpReply reply = exchangeOnce(exchange);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(reply.outcome, c.outcome) << c.name;
        EXPECT_EQ(reply.status, 0) << c.name;
        EXPECT_EQ(reply.body, "") << c.name;
        EXPECT_EQ(reply.headers, "") << c.name;
        // Generous for a shared machine: a transport without a deadline for the whole
        // exchange takes many times as long.
        EXPECT_LT(took, deadline + std::chrono::seconds(2)) << c.name;
        if (c.outcome == HttpOutcome::TimedOut) {
            // Lower bound of 900 ms: a time-out must not fire much before the deadline.
            EXPECT_GE(took, deadline - std::chrono::milliseconds(100)) << c.name << ": too early";
        }
    }
}

TEST(WinHttpTransport, NothingListeningOrNoAddressIsNoConnection) {
    int closedPort = 0;
    {
        LoopbackServer server([](const std::string&) { return LoopbackServer::Reply{}; });
        // Once the block ends the server is gone, so nothing listens on that port unless something
        // else has taken it.
        closedPort = server.port();
    }
    // Covers a closed port, a string that is not a URL, and an unsupported scheme; each must end
    // as NoConnection.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(closedPort) + "/", std::string("not an address"),
          std::string("ftp://127.0.0.1/")}) {
        HttpExchange exchange;
        exchange.url = url;
        exchange.timeoutMilliseconds = 2000;
        const HttpReply reply = exchangeOnce(exchange);
        EXPECT_EQ(reply.outcome, HttpOutcome::NoConnection) << url;
        EXPECT_EQ(reply.status, 0) << url;
        EXPECT_EQ(reply.body, "") << url;
    }
}

TEST(WinHttpTransport, CancellationEndsTheExchangeAtOnce) {
    using Ending = LoopbackServer::Ending;
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        // nullopt leaves the transport on its own time-outs, with no deadline for the whole
        // exchange.
        std::optional<int> deadlineMilliseconds;
        int cancelAfterMilliseconds;  // -1: cancelled before the call
    };
    const Case cases[] = {
        {"silent server, the transport's own time-outs", {"", Ending::Hang}, std::nullopt, 300},
        {"silent server, a 15-second deadline", {"", Ending::Hang}, 15000, 300},
        {"body dripping",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'x'), Ending::Close,
          200},
         15000,
         300},
        {"cancelled before the call", {"", Ending::Hang}, 15000, -1},
    };
    for (const Case& c : cases) {
        LoopbackServer server([&c](const std::string&) { return c.reply; });
        Cancellation cancellation;
        if (c.cancelAfterMilliseconds < 0)
            cancellation.cancel();
        std::thread canceller([&] {
            if (c.cancelAfterMilliseconds < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.cancelAfterMilliseconds));
            cancellation.cancel();
        });
        HttpExchange exchange;
        exchange.url = server.url("/");
        exchange.timeoutMilliseconds = c.deadlineMilliseconds;
        exchange.cancellation = &cancellation;
        const auto start = std::chrono::steady_clock::now();
        const HttpReply reply = exchangeOnce(exchange);
        const auto took = std::chrono::steady_clock::now() - start;
        canceller.join();
        EXPECT_EQ(reply.outcome, HttpOutcome::Cancelled) << c.name;
        EXPECT_EQ(reply.status, 0) << c.name;
        EXPECT_EQ(reply.body, "") << c.name;
        // Generous for a shared machine; a transport that waits for the server or its own
        // time-outs takes seconds.
        EXPECT_LT(took, std::chrono::milliseconds(std::max(0, c.cancelAfterMilliseconds) + 1000))
            << c.name;
        if (c.cancelAfterMilliseconds < 0) {
            // A connection made would have been taken by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(server.connections(), 0) << c.name << ": no connection made";
        }
    }
    // What the cancelled exchanges left pending does not stand in the way of the next one.
    LoopbackServer server([](const std::string&) {
        return LoopbackServer::Reply{LoopbackServer::response(200, "after")};
    });
    HttpExchange exchange;
    exchange.url = server.url("/");
    exchange.timeoutMilliseconds = 5000;
    const HttpReply reply = exchangeOnce(exchange);
    EXPECT_EQ(reply.outcome, HttpOutcome::Answered);
    EXPECT_EQ(reply.body, "after");
}

// The request object over this transport puts the same request on the wire as on Linux.
TEST(WinHttpTransport, PageRequestOfTheRequestObjectOnTheWire) {
    LoopbackServer server([](const std::string&) {
        return LoopbackServer::Reply{LoopbackServer::response(200, "{\"rc\":0}")};
    });
    HttpRequestObject request(win32::winHttpTransportFactory());
    const std::string url = server.url("/api/qt/clist/get?pn=1&pz=50");
    EXPECT_EQ(request.fetch(url), "{\"rc\":0}");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string head = headOf(server.requests()[0]);
    const std::string expectedHeaders[] = {
        "GET /api/qt/clist/get?pn=1&pz=50 HTTP/1.1\r\n",
        "\r\nAccept: */*\r\n",
        "\r\nReferer: " + url + "\r\n",
        "\r\nAccept-Language: zh-cn\r\n",
        "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n",
    };
    size_t at = 0;
    for (const std::string& line : expectedHeaders) {
        const size_t found = head.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in order, in " << head;
        if (found != std::string::npos)
            at = found + 1;
    }
}

}  // namespace
}  // namespace kestrum
