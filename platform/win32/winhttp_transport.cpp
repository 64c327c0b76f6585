#include "platform/win32/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {
namespace {

// The transport's own time-outs, used when a request keeps them: a minute to connect and
// half a minute without any data arriving.
constexpr int kOwnConnectTimeoutMilliseconds = 60000;
constexpr int kOwnIdleMilliseconds = 30000;
// A body larger than this is refused instead of filling memory.
constexpr size_t kMaxBodyBytes = 64u << 20;

class InternetHandle {
  public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_ != nullptr)
            WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;

    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    HINTERNET handle_;
};

// One session for the process: no proxy of its own, no user agent of its own (the request
// object sets the one it wants).
HINTERNET sharedSession() {
    static InternetHandle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    return session.get();
}

struct Target {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
};

bool crackUrl(const std::wstring& url, Target& target) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return false;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    target.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.pathAndQuery.empty())
        target.pathAndQuery = L"/";
    return !target.host.empty();
}

void setTimeouts(HINTERNET request, const HttpExchange& exchange) {
    int connect = kOwnConnectTimeoutMilliseconds;
    int idle = kOwnIdleMilliseconds;
    if (exchange.timeoutMilliseconds)
        connect = idle = std::max(1, *exchange.timeoutMilliseconds);
    WinHttpSetTimeouts(request, exchange.timeoutMilliseconds ? connect : 0, connect, idle, idle);
    // The wait for the response's head has a time-out of its own, which Wine does not take
    // from the receive time-out.
    DWORD responseWait = static_cast<DWORD>(idle);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseWait,
                     sizeof responseWait);
}

// A session of its own for a request through a named proxy: Wine leaves the request-level
// proxy option aside.
HINTERNET openProxySession(const std::string& proxy) {
    const std::wstring server = wideFromGbk(proxy);
    return WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, server.c_str(),
                       WINHTTP_NO_PROXY_BYPASS, 0);
}

void setCredentials(HINTERNET request, const HttpExchange& exchange) {
    std::wstring user = wideFromGbk(exchange.user);
    std::wstring password = wideFromGbk(exchange.password);
    const bool proxy = exchange.credentialsTarget == 1;
    WinHttpSetOption(request, proxy ? WINHTTP_OPTION_PROXY_USERNAME : WINHTTP_OPTION_USERNAME,
                     user.data(), static_cast<DWORD>(user.size()));
    WinHttpSetOption(request, proxy ? WINHTTP_OPTION_PROXY_PASSWORD : WINHTTP_OPTION_PASSWORD,
                     password.data(), static_cast<DWORD>(password.size()));
}

bool addHeaders(HINTERNET request, const HttpExchange& exchange) {
    for (const auto& [name, value] : exchange.headers) {
        // A line break inside a header would start a header of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            continue;
        const std::wstring line = wideFromGbk(name + ": " + value);
        if (!WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(line.size()),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            return false;
    }
    return true;
}

int statusCode(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return 0;
    return static_cast<int>(status);
}

// The final response's header lines, each ending in CR LF, without the status line.
std::string headerLines(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                             text.data(), &size, WINHTTP_NO_HEADER_INDEX))
        return {};
    text.resize(size / sizeof(wchar_t));
    const size_t statusEnd = text.find(L"\r\n");
    text.erase(0, statusEnd == std::wstring::npos ? text.size() : statusEnd + 2);
    // The list ends with an empty line, which is no header line.
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, L"\r\n\r\n") == 0)
        text.resize(text.size() - 2);
    return gbkFromWide(text);
}

// The body length the answer announced, when it announced one.
std::optional<unsigned long long> announcedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                             text, &size, WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    wchar_t* end = nullptr;
    const unsigned long long length = std::wcstoull(text, &end, 10);
    if (end == text)
        return std::nullopt;
    return length;
}

// Reads the body until its end. Each read waits at most the receive time-out; the whole body
// may take at most `limit` (none: no limit). False when a read fails, the limit passes or the
// body grows beyond the cap.
bool readBody(HINTERNET request, std::optional<std::chrono::milliseconds> limit,
              std::string& body) {
    const auto start = std::chrono::steady_clock::now();
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!WinHttpReadData(request, buffer, sizeof buffer, &got))
            return false;
        if (got == 0)
            return true;
        if (body.size() + got > kMaxBodyBytes)
            return false;
        body.append(buffer, got);
        if (limit && std::chrono::steady_clock::now() - start > *limit)
            return false;
    }
}

class WinHttpTransport : public HttpTransport {
  public:
    HttpReply exchange(const HttpExchange& exchange) override {
        HttpReply reply;
        Target target;
        if (!crackUrl(wideFromGbk(exchange.url), target))
            return reply;
        InternetHandle proxySession(exchange.proxy.empty() ? nullptr
                                                           : openProxySession(exchange.proxy));
        const HINTERNET session = exchange.proxy.empty() ? sharedSession() : proxySession.get();
        if (session == nullptr)
            return reply;
        InternetHandle connection(WinHttpConnect(session, target.host.c_str(), target.port, 0));
        if (!connection)
            return reply;
        const std::wstring verb = wideFromGbk(exchange.verb);
        InternetHandle request(WinHttpOpenRequest(connection.get(), verb.c_str(),
                                                  target.pathAndQuery.c_str(), nullptr,
                                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  target.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request)
            return reply;

        setTimeouts(request.get(), exchange);
        if (!exchange.followRedirects) {
            DWORD feature = WINHTTP_DISABLE_REDIRECTS;
            WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &feature,
                             sizeof feature);
        }
        if (exchange.hasCredentials)
            setCredentials(request.get(), exchange);
        if (!addHeaders(request.get(), exchange))
            return reply;

        const bool sendsBody = exchange.verb != "HEAD" && !exchange.body.empty();
        const DWORD bodyLength = sendsBody ? static_cast<DWORD>(exchange.body.size()) : 0;
        void* body = sendsBody ? const_cast<char*>(exchange.body.data()) : WINHTTP_NO_REQUEST_DATA;
        if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, bodyLength,
                                bodyLength, 0) ||
            !WinHttpReceiveResponse(request.get(), nullptr))
            return reply;

        std::optional<std::chrono::milliseconds> limit;
        // The four phases' time-outs bound the whole exchange.
        if (exchange.timeoutMilliseconds)
            limit = std::chrono::milliseconds(4LL * std::max(1, *exchange.timeoutMilliseconds));
        std::string received;
        if (exchange.verb != "HEAD") {
            if (!readBody(request.get(), limit, received))
                return reply;
            // A connection that ends before the announced length is a broken answer.
            const auto announced = announcedLength(request.get());
            if (announced && received.size() < *announced)
                return reply;
        }
        reply.status = statusCode(request.get());
        reply.headers = headerLines(request.get());
        reply.body = std::move(received);
        return reply;
    }
};

}  // namespace

std::unique_ptr<HttpTransport> makeWinHttpTransport() {
    if (sharedSession() == nullptr)
        return nullptr;
    return std::make_unique<WinHttpTransport>();
}

HttpTransportFactory winHttpTransportFactory() {
    return [] { return makeWinHttpTransport(); };
}

}  // namespace kestrum::win32
