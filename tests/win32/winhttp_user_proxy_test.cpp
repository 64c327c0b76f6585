// Requests that name no proxy go the way the user's Internet settings say: here a proxy
// server typed in (written into the current user's registry for the test, and put back
// after), which alone reaches the quote host.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "platform/win32/user_proxy.h"
#include "platform/win32/winhttp_transport.h"
#include "tenday/http_request.h"
#include "tenday/quote_list.h"

namespace kestrum {
namespace {

using testing::LoopbackServer;

constexpr const wchar_t* kConnections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* kSettingsValue = L"DefaultConnectionSettings";

// Internet Options' connection settings for the current user, in the binary form Windows
// keeps them: a header (version, counter, flags), then the proxy server, the bypass list and
// the configuration script's address, each as a length and its bytes.
class UserProxySettings {
  public:
    explicit UserProxySettings(const std::string& proxy) {
        RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        DWORD size = 0;
        if (RegQueryValueExW(key_, kSettingsValue, nullptr, nullptr, nullptr, &size) ==
            ERROR_SUCCESS) {
            saved_.emplace(size, 0);
            RegQueryValueExW(key_, kSettingsValue, nullptr, nullptr, saved_->data(), &size);
        }
        std::vector<std::uint8_t> blob;
        auto number = [&blob](std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                blob.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        auto text = [&](const std::string& value) {
            number(static_cast<std::uint32_t>(value.size()));
            blob.insert(blob.end(), value.begin(), value.end());
        };
        number(0x46);   // the version Internet Options writes
        number(1);      // a counter of changes
        number(1 | 2);  // direct connections allowed, through the proxy server named
        text(proxy);
        text("");  // no bypass list
        text("");  // no configuration script
        for (int i = 0; i < 8; ++i)
            number(0);
        RegSetValueExW(key_, kSettingsValue, 0, REG_BINARY, blob.data(),
                       static_cast<DWORD>(blob.size()));
    }
    ~UserProxySettings() {
        if (saved_)
            RegSetValueExW(key_, kSettingsValue, 0, REG_BINARY, saved_->data(),
                           static_cast<DWORD>(saved_->size()));
        else
            RegDeleteValueW(key_, kSettingsValue);
        RegCloseKey(key_);
    }
    UserProxySettings(const UserProxySettings&) = delete;
    UserProxySettings& operator=(const UserProxySettings&) = delete;

  private:
    HKEY key_ = nullptr;
    std::optional<std::vector<std::uint8_t>> saved_;
};

LoopbackServer::Reply proxyAnswer(const std::string& request) {
    if (request.find("GET http://quotes.kestrum.invalid") != 0)
        return {LoopbackServer::response(502, "not for this proxy")};
    return {LoopbackServer::response(
        200, R"({"data":{"diff":[{"f12":"600000","f174":9e9},{"f12":"600001","f174":8e9},)"
             R"({"f12":"600002","f174":1}]}})")};
}

TEST(WinHttpUserProxy, TheUsersProxyCarriesTheLoad) {
    LoopbackServer proxy(proxyAnswer);
    const UserProxySettings settings(proxy.hostAndPort());
    const HttpRequestObject request(win32::winHttpTransportFactory());
    TenDayRecords records;
    const QuoteLoadResult result =
        loadQuoteList(100, request, "http://quotes.kestrum.invalid", records);
    EXPECT_EQ(result.ending, QuoteLoadResult::Ending::Finished);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].code, "600001");
    ASSERT_FALSE(proxy.requests().empty());
    const std::string line = proxy.requests()[0].substr(0, proxy.requests()[0].find("\r\n"));
    EXPECT_EQ(line.rfind("GET http://quotes.kestrum.invalid", 0), 0u) << line;
}

TEST(WinHttpUserProxy, LoopbackIsReachedDirectly) {
    LoopbackServer proxy(proxyAnswer);
    LoopbackServer server([](const std::string&) {
        return LoopbackServer::Reply{LoopbackServer::response(200, "direct")};
    });
    const UserProxySettings settings(proxy.hostAndPort());
    const HttpRequestObject request(win32::winHttpTransportFactory());
    EXPECT_EQ(request.fetch(server.url("/x")), "direct");
    EXPECT_EQ(request.fetch("http://localhost:" + std::to_string(server.port()) + "/y"), "direct");
    EXPECT_TRUE(proxy.requests().empty());

    for (const wchar_t* host : {L"localhost", L"LOCALHOST", L"127.0.0.1", L"127.1.2.3", L"::1"})
        EXPECT_TRUE(win32::isLoopbackHost(host));
    for (const wchar_t* host : {L"quotes.example", L"128.0.0.1", L"localhost.example"})
        EXPECT_FALSE(win32::isLoopbackHost(host));
}

}  // namespace
}  // namespace kestrum
