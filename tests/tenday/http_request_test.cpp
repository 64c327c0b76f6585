/*
 * Drives the HTTP request object first through a transport that only records, then through libcurl
 * against loopback servers. The recording cases check what reaches the transport: how a timeout in
 * seconds becomes milliseconds, the order and spelling of header lines, and which credentials go
 * where. The wire cases read each request as the server received it and check what fetch hands
 * back: body, status, response headers, cookies merged into the jar, redirects, and the outcome
 * when an exchange fails, times out or is cancelled. A transport given in the parameters is used
 * instead of one from the factory.
 */
#include "tenday/http_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/curl/curl_transport.h"
#include "raw_http_server.h"

namespace kestrum {
namespace {

using testing::RawHttpServer;

// Records the exchange it is given and answers with a prepared reply.
class RecordingTransport : public HttpTransport {
  public:
    // Keeps a copy of every exchange so a case can look at the last one, or at one by its
    // position, and answers each with the same prepared reply.
    HttpReply exchange(const HttpExchange& request) override {
        requests.push_back(request);
        return reply;
    }
    std::vector<HttpExchange> requests;
    HttpReply reply;
};

TEST(HttpRequest, TimeoutsAndRequestObject) {
    struct Case {
        std::int32_t timeoutSeconds;
        std::optional<int> milliseconds;
    };
    // Zero and negative seconds fall back to the 15-second default, except -1, which gives no
    // deadline at all; positive seconds are multiplied by 1000, and INT32_MAX stays INT32_MAX
    // instead of being multiplied past the int range.
    const Case cases[] = {{0, 15000}, {-5, 15000}, {-1, std::nullopt},
                          {3, 3000},  {1, 1000},   {INT32_MAX, INT32_MAX}};
    int made = 0;
    // The factory counts its calls, so the check after the loop shows it is never asked for a
    // transport while the parameters carry one.
    HttpRequestObject request([&made]() -> std::unique_ptr<HttpTransport> {
        ++made;
        return nullptr;
    });
    RecordingTransport transport;
    for (const Case& c : cases) {
        FetchParameters parameters;
        parameters.timeoutSeconds = c.timeoutSeconds;
        parameters.requestObject = &transport;
        request.fetch("http://h/", parameters);
        EXPECT_EQ(transport.requests.back().timeoutMilliseconds, c.milliseconds)
            << c.timeoutSeconds;
    }
    EXPECT_EQ(made, 0) << "a given request object is used instead of a new one";
}

TEST(HttpRequest, NoTransportMeansNothingSentAndNothingWritten) {
    HttpRequestObject request([] { return std::unique_ptr<HttpTransport>(); });
    std::string headers = "untouched";
    std::int32_t status = 7;
    std::string cookies = "a=1";
    FetchParameters parameters;
    parameters.responseHeaders = &headers;
    parameters.statusCode = &status;
    parameters.cookies = &cookies;
    // With no transport given and none from the factory, fetch returns empty and leaves every
    // output it was pointed at as it was.
    EXPECT_EQ(request.fetch("http://h/", parameters), "");
    EXPECT_EQ(headers, "untouched");
    EXPECT_EQ(status, 7);
    EXPECT_EQ(cookies, "a=1");
}

TEST(HttpRequest, HeaderLinesAsTheObjectSetsThem) {
    RecordingTransport transport;
    // This factory returns no transport, so every case depends on the recording transport set in
    // its parameters.
    HttpRequestObject request([] { return std::unique_ptr<HttpTransport>(); });
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::function<void(FetchParameters&)> setUp;
        Headers headers;
    };
    // The four default headers come in this order, ending with this fixed user agent.
    const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
    const Case cases[] = {
        {"defaults",
         [](FetchParameters&) {},
         {{"Accept", "*/*"},
          {"Referer", "http://h/p"},
          {"Accept-Language", "zh-cn"},
          {"User-Agent", userAgent}}},
        {"no defaults, names kept as written",
         [](FetchParameters& p) {
             p.addDefaultHeaders = false;
             p.normaliseHeaderNames = false;
             // The line without a colon is dropped, and with normalisation off the name keeps its
             // lower case.
             p.extraHeaders = "x-one: 1\r\nno colon";
         },
         {{"x-one", "1"}}},
        {"one line without CR LF",
         [](FetchParameters& p) {
             p.addDefaultHeaders = false;
             // A single line needs no CR LF, and normalisation, on by default, turns "x-only" into
             // "X-Only".
             p.extraHeaders = "x-only: v";
         },
         {{"X-Only", "v"}}},
        {"proxy credentials and cookie come first",
         [](FetchParameters& p) {
             // Static, so the pointer stored in the parameters still points at a live string when
             // fetch reads it after the lambda has returned.
             static std::string cookies;
             cookies = "a=1";
             p.cookies = &cookies;
             // A proxy with a user puts Proxy-Authorization first and the Cookie line second,
             // ahead of the extra headers.
             p.proxy = "127.0.0.1:9";
             p.proxyUser = "u";
             p.addDefaultHeaders = false;
             p.extraHeaders = "X-A: 1";
         },
         {{"Proxy-Authorization", "Basic dTo="}, {"Cookie", "a=1"}, {"X-A", "1"}}},
        {"credentials for the server add no header",
         [](FetchParameters& p) {
             p.proxy = "127.0.0.1:9";
             p.proxyUser = "u";
             // With target 0 no Proxy-Authorization line is built, while the exchange still
             // records the target, as the checks after the loop show.
             p.credentialsTarget = 0;
             p.addDefaultHeaders = false;
         },
         {}},
        {"a name set twice keeps its first place",
         [](FetchParameters& p) {
             p.addDefaultHeaders = false;
             // Names match without letter case: "a: 3" replaces the value of "A" in A's place, so
             // the list still starts with A, ahead of B.
             p.extraHeaders = "A: 1\r\nB: 2\r\na: 3";
         },
         {{"A", "3"}, {"B", "2"}}},
    };
    for (const Case& c : cases) {
        FetchParameters parameters;
        parameters.requestObject = &transport;
        c.setUp(parameters);
        request.fetch("http://h/p", parameters);
        EXPECT_EQ(transport.requests.back().headers, c.headers) << c.name;
    }
    // Index 3 is the proxy case, whose target 1 comes from the default; index 4 set target 0; the
    // defaults case carries no credentials.
    EXPECT_TRUE(transport.requests[3].hasCredentials);
    EXPECT_EQ(transport.requests[3].credentialsTarget, 1);
    EXPECT_EQ(transport.requests[4].credentialsTarget, 0);
    EXPECT_FALSE(transport.requests[0].hasCredentials);
}

// Against a real loopback server: each case's request as it arrived on the wire.
TEST(HttpRequest, RequestsOnTheWire) {
    // Answers every request with 200 "ok"; the server keeps each request as it arrived, for the
    // checks in the loop.
    RawHttpServer server([](const std::string&) {
        return RawHttpServer::Reply{RawHttpServer::response(200, "ok")};
    });
    HttpRequestObject request(curlTransportFactory());
    const std::string url = server.url("/p?x=1");
    // Lives outside the cases so its state after the prefix case can still be checked once the
    // loop is done.
    std::string cookieJar;

    struct Case {
        const char* name;
        std::function<void(FetchParameters&)> setUp;
        std::string firstLine;
        std::vector<std::string> present = {};
        std::vector<std::string> absent = {};
    };
    const Case cases[] = {
        {"defaults in order",
         [](FetchParameters&) {},
         "GET /p?x=1 HTTP/1.1",
         {"\r\nAccept: */*\r\nReferer: " + url +
          "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; "
          "Windows NT 6.1)\r\n"},
         {"Cookie", "Proxy-Authorization", "Content-Type"}},
        {"method 8 is GET", [](FetchParameters& p) { p.method = 8; }, "GET /p?x=1 HTTP/1.1"},
        {"method -1 is GET", [](FetchParameters& p) { p.method = -1; }, "GET /p?x=1 HTTP/1.1"},
        {"method 3 is PUT",
         [](FetchParameters& p) {
             // Method 3 sends PUT with the body, but unlike POST no Content-Type line is added.
             p.method = 3;
             p.body = "b";
         },
         "PUT /p?x=1 HTTP/1.1",
         {"\r\n\r\nb"},
         {"Content-Type"}},
        {"POST adds a form content type",
         [](FetchParameters& p) {
             p.method = 1;
             p.body = "a=1&b=2";
         },
         "POST /p?x=1 HTTP/1.1",
         {"\r\nContent-Type: application/x-www-form-urlencoded\r\n", "\r\n\r\na=1&b=2"}},
        {"POST keeps the caller's content type in any case",
         [](FetchParameters& p) {
             p.method = 1;
             p.extraHeaders = "content-type: text/plain";
             // bodyBytes wins over body and holds a zero byte, so the check shows the body goes by
             // its length and not as a C string; the caller's lower-case content-type goes out
             // normalised, and no form type is added.
             p.bodyBytes = std::string("\0\1", 2);
             p.body = "ignored";
         },
         "POST /p?x=1 HTTP/1.1",
         {"\r\nContent-Type: text/plain\r\n", std::string("\r\n\r\n\0\1", 6)},
         {"urlencoded", "ignored"}},
        {"X-Accept suppresses the default Accept",
         [](FetchParameters& p) { p.extraHeaders = "X-Accept: 1"; },
         "GET /p?x=1 HTTP/1.1",
         {"\r\nX-Accept: 1\r\n"},
         {"\r\nAccept:"}},
        {"accept in lower case is sent as Accept",
         [](FetchParameters& p) { p.extraHeaders = "accept: text/html"; },
         "GET /p?x=1 HTTP/1.1",
         {"\r\nAccept: text/html\r\n"},
         {"*/*"}},
        {"keep-alive is not set, close is",
         [](FetchParameters& p) { p.extraHeaders = "Connection: keep-alive\r\nX-B: 2"; },
         "GET /p?x=1 HTTP/1.1",
         {"\r\nX-B: 2\r\n"},
         {"keep-alive"}},
        {"Connection: close is set",
         [](FetchParameters& p) { p.extraHeaders = "Connection: close\r\nX-B: 2"; },
         "GET /p?x=1 HTTP/1.1",
         {"\r\nConnection: close\r\n"}},
        {"cookies without their Cookie: prefix",
         [&cookieJar](FetchParameters& p) {
             // Only the leading "Cookie:" is cut off and the space after it stays, so the header
             // carries two spaces; with merging off nothing else rewrites the jar.
             cookieJar = "Cookie: a=1; b=2";
             p.cookies = &cookieJar;
             p.mergeCookies = false;
         },
         "GET /p?x=1 HTTP/1.1",
         {"\r\nCookie:  a=1; b=2\r\n"}},
        {"header injection through a value is refused",
         [](FetchParameters& p) { p.extraHeaders = "X-C: 1\nInjected: yes"; },
         "GET /p?x=1 HTTP/1.1",
         {},
         {"Injected"}},
    };
    for (const Case& c : cases) {
        FetchParameters parameters;
        std::int32_t status = 0;
        parameters.statusCode = &status;
        c.setUp(parameters);
        EXPECT_EQ(request.fetch(url, parameters), "ok") << c.name;
        EXPECT_EQ(status, 200) << c.name;
        // The last request the server holds is this case's; its first line is compared up to the
        // first CR LF.
        const std::string wire = server.requests().back();
        EXPECT_EQ(wire.substr(0, wire.find("\r\n")), c.firstLine) << c.name;
        for (const std::string& text : c.present)
            EXPECT_NE(wire.find(text), std::string::npos) << c.name << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(wire.find(text), std::string::npos) << c.name << ": " << text;
    }
    // The jar was rewritten without its prefix, and its leading space was kept.
    EXPECT_EQ(cookieJar, " a=1; b=2") << "the prefix is removed, nothing trimmed";
}

TEST(HttpRequest, ProxyGetsTheRequestAndTheCredentials) {
    RawHttpServer proxy([](const std::string&) {
        return RawHttpServer::Reply{RawHttpServer::response(200, "via proxy")};
    });
    HttpRequestObject request(curlTransportFactory());
    FetchParameters parameters;
    // Through a proxy the request line carries the absolute URL, and the .invalid host is never
    // looked up because the proxy itself answers.
    parameters.proxy = proxy.hostAndPort();
    parameters.proxyUser = "u";
    EXPECT_EQ(request.fetch("http://kestrum.invalid/q", parameters), "via proxy");
    const std::string wire = proxy.requests().back();
    EXPECT_EQ(wire.substr(0, wire.find("\r\n")), "GET http://kestrum.invalid/q HTTP/1.1");
    EXPECT_NE(wire.find("\r\nProxy-Authorization: Basic dTo=\r\n"), std::string::npos);

    // The proxy user stays set but, with no proxy, yields no header; the same loopback server now
    // answers as the direct target.
    parameters.proxy.clear();
    parameters.timeoutSeconds = 1;
    EXPECT_EQ(request.fetch(proxy.url("/direct"), parameters), "via proxy");
    EXPECT_EQ(proxy.requests().back().find("Proxy-Authorization"), std::string::npos)
        << "without a proxy the credentials are ignored";
}

TEST(HttpRequest, ResponseHeadersStatusAndCookies) {
    RawHttpServer server([](const std::string& request) {
        if (request.find("GET /missing") == 0)
            return RawHttpServer::Reply{RawHttpServer::response(404, "not here")};
        // Only the name=value part of each Set-Cookie line is collected, and the third line, spelt
        // in lower case, adds nothing to the received cookies.
        return RawHttpServer::Reply{RawHttpServer::response(
            200, "body",
            "Set-Cookie: sid=abc; path=/\r\nSet-Cookie: lang=zh\r\nset-cookie: x=1\r\n")};
    });
    HttpRequestObject request(curlTransportFactory());

    std::string headers, received;
    std::int32_t status = 0;
    FetchParameters parameters;
    parameters.responseHeaders = &headers;
    parameters.receivedCookies = &received;
    parameters.statusCode = &status;
    EXPECT_EQ(request.fetch(server.url("/"), parameters), "body");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(received, "sid=abc; lang=zh");
    // The response headers come without the status line, with the header lines ending in CR LF.
    EXPECT_EQ(headers.find("HTTP/"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Length: 4\r\n"), std::string::npos) << headers;

    std::string jar = "lang=en; old=1";
    parameters.cookies = &jar;
    // The merge puts the received sid and lang first, drops the jar's lang=en in favour of
    // lang=zh, and keeps old=1 after them; the jar is overwritten with that text, while the
    // request itself carried the jar as it stood before.
    request.fetch(server.url("/"), parameters);
    EXPECT_EQ(received, "sid=abc; lang=zh; old=1");
    EXPECT_EQ(jar, received);
    EXPECT_NE(server.requests().back().find("\r\nCookie: lang=en; old=1\r\n"), std::string::npos);

    parameters.cookies = nullptr;
    // Without a jar the 404 body is still returned, and because that answer sets no cookies, the
    // received text is emptied rather than kept from the fetch before.
    EXPECT_EQ(request.fetch(server.url("/missing"), parameters), "not here");
    EXPECT_EQ(status, 404);
    EXPECT_EQ(received, "");
}

TEST(HttpRequest, RedirectsFollowedUnlessTurnedOff) {
    RawHttpServer server([](const std::string& request) {
        if (request.find("GET /moved") == 0)
            return RawHttpServer::Reply{
                RawHttpServer::response(302, "moved", "Location: /final\r\n")};
        return RawHttpServer::Reply{RawHttpServer::response(200, "final")};
    });
    HttpRequestObject request(curlTransportFactory());
    std::int32_t status = 0;
    std::string headers;
    FetchParameters parameters;
    parameters.statusCode = &status;
    parameters.responseHeaders = &headers;
    // The 302 is followed to /final, and the status and headers are those of the final answer
    // only.
    EXPECT_EQ(request.fetch(server.url("/moved"), parameters), "final");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(headers.find("Location"), std::string::npos) << "only the last answer's headers";

    parameters.noRedirect = true;
    // With noRedirect the 302 answer itself comes back: its body, its status and its Location
    // header.
    EXPECT_EQ(request.fetch(server.url("/moved"), parameters), "moved");
    EXPECT_EQ(status, 302);
    EXPECT_NE(headers.find("Location: /final"), std::string::npos);
}

TEST(HttpRequest, FailedExchangesEndEmptyAndSayWhy) {
    struct Case {
        const char* name;
        RawHttpServer::Reply reply;
        HttpOutcome outcome;
    };
    // Announces 100000 bytes, far more than any case sends, so the body never completes.
    const std::string endlessHead = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    const Case cases[] = {
        {"silent server", {"", RawHttpServer::Ending::Hang}, HttpOutcome::TimedOut},
        {"head without body",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", RawHttpServer::Ending::Hang},
         HttpOutcome::TimedOut},
        // Each read gets a byte in time; only a deadline for the whole exchange ends it.
        {"answer dripping a byte every 100 ms",
         {endlessHead + std::string(1000, 'x'), RawHttpServer::Ending::Close, 100},
         HttpOutcome::TimedOut},
        {"reset mid-body",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"data\":",
          RawHttpServer::Ending::Reset},
         HttpOutcome::Broken},
        {"closed mid-body",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"data\":",
          RawHttpServer::Ending::Close},
         HttpOutcome::Broken},
        {"no HTTP at all", {"garbage\r\n\r\n", RawHttpServer::Ending::Close}, HttpOutcome::Broken},
        {"closed at once", {"", RawHttpServer::Ending::Close}, HttpOutcome::Broken},
    };
    HttpRequestObject request(curlTransportFactory());
    for (const Case& c : cases) {
        // A fresh server per case answers every request with that case's reply; each fetch has a
        // one-second deadline.
        RawHttpServer server([&c](const std::string&) { return c.reply; });
        std::string headers = "x", cookies = "a=1";
        std::int32_t status = -1;
        HttpOutcome outcome = HttpOutcome::Answered;
        FetchParameters parameters;
        parameters.timeoutSeconds = 1;
        parameters.responseHeaders = &headers;
        parameters.statusCode = &status;
        parameters.cookies = &cookies;
        parameters.outcome = &outcome;
        const auto start = std::chrono::steady_clock::now();
        // Every failure returns an empty body, empties the headers, sets status 0 and leaves the
        // jar as it was sent; the 1800 ms bound leaves room above the one-second deadline.
        EXPECT_EQ(request.fetch(server.url("/"), parameters), "") << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(1800))
            << c.name << ": one second for the whole exchange";
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(headers, "") << c.name;
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(cookies, "a=1") << c.name << ": the jar keeps what was sent";
    }
}

TEST(HttpRequest, ErrorStatusIsAnAnswer) {
    RawHttpServer server([](const std::string&) {
        return RawHttpServer::Reply{RawHttpServer::response(500, "Internal Server Error")};
    });
    HttpRequestObject request(curlTransportFactory());
    std::int32_t status = 0;
    // Starts at another outcome so the check shows fetch itself sets Answered for a 500.
    HttpOutcome outcome = HttpOutcome::NoConnection;
    FetchParameters parameters;
    parameters.statusCode = &status;
    parameters.outcome = &outcome;
    EXPECT_EQ(request.fetch(server.url("/"), parameters), "Internal Server Error");
    EXPECT_EQ(status, 500);
    EXPECT_EQ(outcome, HttpOutcome::Answered);
}

TEST(HttpRequest, CancellationEndsAWaitingExchangeAtOnce) {
    struct Case {
        const char* name;
        bool beforeTheCall;  // otherwise once the server holds the request
    };
    const Case cases[] = {{"cancelled while the server is silent", false},
                          {"cancelled before the call", true}};
    HttpRequestObject request(curlTransportFactory());
    for (const Case& c : cases) {
        std::atomic<bool> requestArrived{false};
        RawHttpServer server([&requestArrived](const std::string&) {
            requestArrived = true;
            return RawHttpServer::Reply{"", RawHttpServer::Ending::Hang};
        });
        Cancellation cancellation;
        if (c.beforeTheCall)
            cancellation.cancel();
        auto cancelledAt = std::chrono::steady_clock::now();
        // The canceller polls every 5 ms, for up to ten seconds, until the server has the request,
        // then cancels; in the pre-cancelled case it does nothing, and cancelledAt stays the time
        // just before the call.
        std::thread canceller([&] {
            if (c.beforeTheCall)
                return;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!requestArrived && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancelledAt = std::chrono::steady_clock::now();
            cancellation.cancel();
        });
        HttpOutcome outcome = HttpOutcome::Answered;
        FetchParameters parameters;  // the default 15-second deadline
        parameters.outcome = &outcome;
        parameters.cancellation = &cancellation;
        EXPECT_EQ(request.fetch(server.url("/"), parameters), "") << c.name;
        const auto endedAt = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_TRUE(c.beforeTheCall || requestArrived) << c.name;
        EXPECT_EQ(outcome, HttpOutcome::Cancelled) << c.name;
        // Timed from the cancel, not from the call: the fetch must end within 500 ms of it, far
        // short of its 15-second deadline.
        EXPECT_LT(endedAt - cancelledAt, std::chrono::milliseconds(500)) << c.name;
    }
}

TEST(HttpRequest, UnreachableHostReturnsEmpty) {
    std::string url;
    {
        // The server is destroyed at the end of this block, so nothing listens at the address it
        // leaves behind.
        RawHttpServer gone([](const std::string&) { return RawHttpServer::Reply{}; });
        url = gone.url("/");
    }
    HttpRequestObject request(curlTransportFactory());
    std::int32_t status = -1;
    FetchParameters parameters;
    parameters.statusCode = &status;
    parameters.timeoutSeconds = 1;
    HttpOutcome outcome = HttpOutcome::Answered;
    parameters.outcome = &outcome;
    EXPECT_EQ(request.fetch(url, parameters), "");
    // A failed connection sets status 0 and the NoConnection outcome, within the one-second
    // deadline.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(outcome, HttpOutcome::NoConnection);
    // Only http and https addresses are fetched; any other scheme returns empty.
    EXPECT_EQ(request.fetch("file:///etc/passwd", parameters), "") << "only http and https";
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

RawHttpServer::Reply ok(const std::string& body) {
    return {RawHttpServer::response(200, body)};
}

// The user information of an address ("user:secret@") goes into no header of any request,
// neither to the server nor to the one a redirect leads to; the Referer also leaves out a
// "#fragment", as a browser's does.
TEST(HttpRequest, UserInformationIsNeverSent) {
    // The redirect target, given by an absolute address without user information.
    RawHttpServer elsewhere([](const std::string&) { return ok("elsewhere"); });
    const std::string target = elsewhere.url("/there");
    RawHttpServer first([&target](const std::string& request) {
        if (request.find("GET /moved") == 0)
            return RawHttpServer::Reply{
                RawHttpServer::response(302, "moved", "Location: " + target + "\r\n")};
        return ok("here");
    });
    HttpRequestObject request(curlTransportFactory());
    // The user information sits before the host; the first page also carries a fragment.
    const std::string address = "http://user:secret@" + first.hostAndPort();
    EXPECT_EQ(request.fetch(address + "/page#part"), "here");
    EXPECT_EQ(request.fetch(address + "/moved"), "elsewhere");

    std::vector<std::string> wire = first.requests();
    ASSERT_EQ(wire.size(), 2u);
    wire.push_back(elsewhere.requests().at(0));
    // The two requests to the first server and the one to the redirect target are each searched
    // for the texts in the list, none of which may appear.
    for (const std::string& sent : wire) {
        for (const char* secret : {"user", "secret", "dXNlcjpzZWNyZXQ="})
            EXPECT_EQ(sent.find(secret), std::string::npos) << secret << " in\n" << sent;
    }
    // The first request's Referer is its own address without the user information and without the
    // fragment.
    EXPECT_NE(wire[0].find("\r\nReferer: http://" + first.hostAndPort() + "/page\r\n"),
              std::string::npos)
        << wire[0];
}

}  // namespace
}  // namespace kestrum
