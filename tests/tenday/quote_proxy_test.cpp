// The ten-day load through the proxy the environment names (http_proxy, no_proxy), with a
// quote host that only the proxy can reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/curl/curl_transport.h"
#include "raw_http_server.h"
#include "tenday/http_request.h"
#include "tenday/quote_list.h"
#include "tools/quote_server/quote_server.h"

namespace kestrum {
namespace {

using testing::RawHttpServer;

// Sets environment variables for its lifetime and puts back what was there.
class EnvironmentValues {
  public:
    void set(const char* name, const std::string& value) {
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    ~EnvironmentValues() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    void remember(const char* name) {
        for (const auto& entry : saved_)
            if (entry.first == name)
                return;
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A proxy that answers every request for the quote host itself: one page of two stocks, then
// the first row below the minimum.
RawHttpServer::Reply proxyAnswer(const std::string& request) {
    if (request.find("GET http://quotes.kestrum.invalid/api/qt/clist/get?") != 0)
        return {RawHttpServer::response(502, "not for this proxy")};
    return {RawHttpServer::response(
        200, R"({"data":{"diff":[{"f12":"600000","f174":9e9},{"f12":"600001","f174":8e9},)"
             R"({"f12":"600002","f174":1}]}})")};
}

TEST(QuoteProxy, TheEnvironmentsProxyCarriesTheLoad) {
    RawHttpServer proxy(proxyAnswer);
    EnvironmentValues environment;
    environment.set("http_proxy", "http://" + proxy.hostAndPort());
    environment.unset("no_proxy");
    environment.unset("NO_PROXY");
    const HttpRequestObject request(curlTransportFactory());

    TenDayRecords records;
    QuoteLoadResult result = loadQuoteList(100, request, "http://quotes.kestrum.invalid", records);
    EXPECT_EQ(result.ending, QuoteLoadResult::Ending::Finished);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].code, "600001");
    EXPECT_GE(proxy.requests().size(), 1u);

    // no_proxy names the host: the request goes straight to it, which cannot be reached.
    environment.set("no_proxy", "example.org,.kestrum.invalid");
    records.clear();
    result = loadQuoteList(100, request, "http://quotes.kestrum.invalid", records);
    EXPECT_EQ(result.ending, QuoteLoadResult::Ending::NoConnection);
    EXPECT_TRUE(records.empty());
}

// A quote server on loopback is reached directly, whatever proxy the environment names.
TEST(QuoteProxy, LoopbackIsNeverProxied) {
    RawHttpServer deadProxy([](const std::string&) {
        return RawHttpServer::Reply{RawHttpServer::response(502, "proxied")};
    });
    fixture::MarketShape shape;
    shape.stocks = 200;
    shape.atOrAboveThreshold = 60;
    fixture::QuoteServer server(fixture::marketPages(fixture::makeMarket(shape)));
    EnvironmentValues environment;
    environment.set("http_proxy", "http://" + deadProxy.hostAndPort());
    environment.set("no_proxy", "example.org");
    const HttpRequestObject request(curlTransportFactory());
    for (const std::string& base :
         {server.base(), "http://localhost:" + std::to_string(server.port())}) {
        TenDayRecords records;
        loadQuoteList(100, request, base, records);
        EXPECT_EQ(records.size(), 60u) << base;
    }
    EXPECT_TRUE(deadProxy.requests().empty());
}

}  // namespace
}  // namespace kestrum
