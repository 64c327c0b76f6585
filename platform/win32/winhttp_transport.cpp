// WinHTTP in its asynchronous mode, so that an exchange can end at its deadline and at once
// on a cancellation, whatever the server does.
//
// Why asynchronous: a synchronous WinHTTP call cannot be interrupted from another thread
// under Wine (closing its handle does not end the wait), and its time-outs are per call, not
// per exchange. Here every call only starts an operation; the exchange's thread then waits on
// an event set by WinHTTP's status callback, together with the cancellation's event and the
// time left before the deadline, and so can stop waiting the moment either comes.
//
// How an exchange ends early: the request handle is closed, which is how WinHTTP is told to
// stop. Windows then aborts the pending operation; Wine lets it run on until the server
// speaks or the operation's own time-out passes (a silent server held one for 20 s, a
// dripping one until its next byte). The exchange does not wait for that. Everything a
// pending operation may still touch (the request body it sends, the buffer it reads into,
// the event it sets) lives in an ExchangeState that the request handle holds a share of until
// WinHTTP reports the handle closing, the last callback a handle makes. Nothing the caller
// owns is touched after exchange() has returned. Before every call the operation's time-outs
// are set to what is left of the deadline, so that an abandoned operation ends soon after.
//
// A worker thread running synchronous calls, abandoned on a cancellation, would give the same
// promptness, but leaves a thread of ours behind for every cancelled exchange; the
// asynchronous mode leaves only WinHTTP's own pending operation.
#include "platform/win32/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/user_proxy.h"
#include "platform/win32/wide_text.h"

namespace kestrum::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// The transport's own time-outs, used when a request keeps them: a minute to connect and
// half a minute without any data arriving.
constexpr int kOwnConnectTimeoutMilliseconds = 60000;
constexpr int kOwnIdleMilliseconds = 30000;
// A body larger than this is refused instead of filling memory.
constexpr size_t kMaxBodyBytes = 64u << 20;
constexpr DWORD kReadChunkBytes = 65536;

constexpr DWORD kNotifications =
    WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES;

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

class EventHandle {
  public:
    explicit EventHandle(bool manualReset)
        : handle_(CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr)) {}
    ~EventHandle() {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// What one exchange shares with WinHTTP's status callback. At most one asynchronous call of
// the exchange is pending at a time; the callback records how it ended and sets `completed`.
struct ExchangeState {
    // How the last asynchronous call ended.
    struct Completion {
        DWORD status = 0;  // a WINHTTP_CALLBACK_STATUS_… value
        DWORD bytes = 0;   // bytes available (DATA_AVAILABLE) or read (READ_COMPLETE)
        DWORD error = 0;   // the error of REQUEST_ERROR
    };

    EventHandle completed{false};
    std::mutex mutex;
    Completion last;  // guarded by mutex
    // Must stay as they are while an operation that uses them is pending.
    std::string requestBody;
    std::vector<char> readBuffer = std::vector<char>(kReadChunkBytes);

    void complete(DWORD status, DWORD bytes, DWORD error) {
        {
            std::lock_guard lock(mutex);
            last = Completion{status, bytes, error};
        }
        SetEvent(completed.get());
    }
    Completion takeLast() {
        std::lock_guard lock(mutex);
        return last;
    }
};

// The request handle's context value: a share of the state, released when the handle closes.
using StateShare = std::shared_ptr<ExchangeState>;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                       DWORD informationLength) {
    // The session's and connections' callbacks carry no context.
    if (context == 0)
        return;
    auto* share = reinterpret_cast<StateShare*>(context);
    ExchangeState& state = **share;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            state.complete(status, 0, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            state.complete(status, *static_cast<DWORD*>(information), 0);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            state.complete(status, informationLength, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            state.complete(status, 0, static_cast<WINHTTP_ASYNC_RESULT*>(information)->dwError);
            break;
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete share;
            break;
        default:
            break;
    }
}

HINTERNET openSession(DWORD accessType, const wchar_t* proxy, const wchar_t* bypass) {
    HINTERNET session = WinHttpOpen(nullptr, accessType, proxy, bypass, WINHTTP_FLAG_ASYNC);
    if (session != nullptr && WinHttpSetStatusCallback(session, &onStatus, kNotifications, 0) ==
                                  WINHTTP_INVALID_STATUS_CALLBACK) {
        WinHttpCloseHandle(session);
        return nullptr;
    }
    return session;
}

// One session for each way of reaching servers, kept for the process: all transports share
// them, so consecutive requests to the same server reuse their connection. The sessions have
// no user agent of their own (the request object sets the one it wants). Null when WinHTTP
// refuses the choice (an access type this Windows does not know).
HINTERNET sessionFor(const ProxyChoice& choice) {
    static std::mutex mutex;
    static std::map<ProxyChoice, std::unique_ptr<InternetHandle>> sessions;
    std::lock_guard lock(mutex);
    std::unique_ptr<InternetHandle>& session = sessions[choice];
    if (!session) {
        const bool named = choice.accessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
        // Wine leaves the request-level proxy option aside, so the proxy is the session's.
        session = std::make_unique<InternetHandle>(
            named ? openSession(
                        choice.accessType, choice.proxy.c_str(),
                        choice.bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : choice.bypass.c_str())
                  : openSession(choice.accessType, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS));
    }
    return session->get();
}

HINTERNET directSession() {
    return sessionFor(ProxyChoice{});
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
        const std::wstring line = wideFromGbk(std::string(name).append(": ").append(value));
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

HttpOutcome outcomeOfError(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
            return HttpOutcome::TimedOut;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        case ERROR_WINHTTP_INVALID_URL:
            return HttpOutcome::NoConnection;
        default:
            // The connection broke off (ERROR_WINHTTP_CONNECTION_ERROR), what came back was
            // not HTTP (ERROR_WINHTTP_INVALID_SERVER_RESPONSE), a redirect went wrong.
            return HttpOutcome::Broken;
    }
}

// Drives one request handle through send, response head and body, one asynchronous call at a
// time, each waited for until it completes, the cancellation comes or the deadline passes.
// A false result says the exchange failed; failure() says why.
class AsyncExchange {
  public:
    AsyncExchange(HINTERNET request, DWORD_PTR context, std::shared_ptr<ExchangeState> state,
                  HANDLE cancelled, std::optional<Clock::time_point> deadline, size_t maxBodyBytes)
        : request_(request),
          context_(context),
          state_(std::move(state)),
          cancelled_(cancelled),
          deadline_(deadline),
          maxBodyBytes_(maxBodyBytes) {}

    HttpOutcome failure() const { return failure_; }

    bool send() {
        if (!setTimeouts())
            return false;
        const bool hasBody = !state_->requestBody.empty();
        const DWORD length = static_cast<DWORD>(state_->requestBody.size());
        void* body = hasBody ? state_->requestBody.data() : WINHTTP_NO_REQUEST_DATA;
        // The call sets the handle's context value too, so it is handed the same one.
        if (!WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, length, length,
                                context_))
            return failWithLastError();
        return awaitCompletion(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE).has_value();
    }

    bool receiveHead() {
        if (!setReceiveTimeout())
            return false;
        if (!WinHttpReceiveResponse(request_, nullptr))
            return failWithLastError();
        return awaitCompletion(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE).has_value();
    }

    // Reads only what WinHTTP says is there: a read asked for more can wait for the whole
    // amount while the server sends a byte now and then.
    bool receiveBody(std::string& body) {
        for (;;) {
            if (!setReceiveTimeout())
                return false;
            if (!WinHttpQueryDataAvailable(request_, nullptr))
                return failWithLastError();
            const auto available = awaitCompletion(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE);
            if (!available)
                return false;
            if (*available == 0)
                return true;
            if (*available > maxBodyBytes_ - body.size())
                return fail(HttpOutcome::TooLarge);
            const DWORD wanted = std::min<DWORD>(*available, kReadChunkBytes);
            if (!setReceiveTimeout())
                return false;
            if (!WinHttpReadData(request_, state_->readBuffer.data(), wanted, nullptr))
                return failWithLastError();
            const auto read = awaitCompletion(WINHTTP_CALLBACK_STATUS_READ_COMPLETE);
            if (!read)
                return false;
            if (*read == 0)
                return true;
            body.append(state_->readBuffer.data(), *read);
        }
    }

  private:
    bool fail(HttpOutcome outcome) {
        failure_ = outcome;
        return false;
    }
    bool failWithLastError() { return fail(outcomeOfError(GetLastError())); }

    // What is left of the deadline for the next call, at least a millisecond; none without a
    // deadline. Fails with TimedOut when nothing is left.
    bool timeLeft(std::optional<DWORD>& milliseconds) {
        milliseconds.reset();
        if (!deadline_)
            return true;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now()).count();
        if (left <= 0)
            return fail(HttpOutcome::TimedOut);
        milliseconds = static_cast<DWORD>(left);
        return true;
    }

    bool setTimeouts() {
        std::optional<DWORD> left;
        if (!timeLeft(left))
            return false;
        const int connect = left ? static_cast<int>(*left) : kOwnConnectTimeoutMilliseconds;
        const int idle = left ? static_cast<int>(*left) : kOwnIdleMilliseconds;
        // Name resolution has no time-out of its own unless there is a deadline.
        WinHttpSetTimeouts(request_, left ? connect : 0, connect, idle, idle);
        // The wait for the response's head has a time-out of its own, which Wine does not
        // take from the receive time-out.
        DWORD responseWait = static_cast<DWORD>(idle);
        WinHttpSetOption(request_, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseWait,
                         sizeof responseWait);
        return true;
    }

    bool setReceiveTimeout() {
        std::optional<DWORD> left;
        if (!timeLeft(left))
            return false;
        if (!left)
            return true;
        DWORD milliseconds = *left;
        WinHttpSetOption(request_, WINHTTP_OPTION_RECEIVE_TIMEOUT, &milliseconds,
                         sizeof milliseconds);
        WinHttpSetOption(request_, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &milliseconds,
                         sizeof milliseconds);
        return true;
    }

    // Waits for the pending call to end with `expected`; gives its byte count then.
    std::optional<DWORD> awaitCompletion(DWORD expected) {
        // The cancellation comes first: when both are set, the cancel wins.
        const HANDLE events[] = {cancelled_, state_->completed.get()};
        std::optional<DWORD> left;
        if (!timeLeft(left))
            return std::nullopt;
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, left ? *left : INFINITE);
        if (woken == WAIT_OBJECT_0) {
            fail(HttpOutcome::Cancelled);
            return std::nullopt;
        }
        if (woken == WAIT_TIMEOUT) {
            fail(HttpOutcome::TimedOut);
            return std::nullopt;
        }
        if (woken != WAIT_OBJECT_0 + 1) {
            fail(HttpOutcome::Broken);
            return std::nullopt;
        }
        const ExchangeState::Completion completion = state_->takeLast();
        if (completion.status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
            fail(outcomeOfError(completion.error));
            return std::nullopt;
        }
        if (completion.status != expected) {
            fail(HttpOutcome::Broken);
            return std::nullopt;
        }
        return completion.bytes;
    }

    HINTERNET request_;
    DWORD_PTR context_;
    std::shared_ptr<ExchangeState> state_;
    HANDLE cancelled_;
    std::optional<Clock::time_point> deadline_;
    size_t maxBodyBytes_;
    HttpOutcome failure_ = HttpOutcome::Broken;
};

// Gives the request handle its share of the state as its context value, which the handle's
// closing releases; 0 when the handle took none.
DWORD_PTR shareWith(HINTERNET request, const std::shared_ptr<ExchangeState>& state) {
    auto* share = new StateShare(state);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(share);
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
        delete share;
        return 0;
    }
    return context;
}

HttpReply failed(HttpOutcome outcome) {
    HttpReply reply;
    reply.outcome = outcome;
    return reply;
}

class WinHttpTransport : public HttpTransport {
  public:
    HttpReply exchange(const HttpExchange& exchange) override {
        if (exchange.cancellation != nullptr && exchange.cancellation->cancelled())
            return failed(HttpOutcome::Cancelled);
        std::optional<Clock::time_point> deadline;
        if (exchange.timeoutMilliseconds)
            deadline = Clock::now() +
                       std::chrono::milliseconds(std::max(1, *exchange.timeoutMilliseconds));

        Target target;
        const std::wstring url = wideFromGbk(exchange.url);
        if (!crackUrl(url, target))
            return failed(HttpOutcome::NoConnection);
        ProxyChoice choice;
        if (!exchange.proxy.empty()) {
            choice.accessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
            choice.proxy = wideFromGbk(exchange.proxy);
        } else {
            // The user's settings, worked out while the cancellation and the deadline hold.
            EventHandle choiceCancelled(true);
            Cancellation::WakeUp wakeUp(exchange.cancellation,
                                        [&choiceCancelled] { SetEvent(choiceCancelled.get()); });
            const HttpOutcome outcome =
                userProxyFor(url, target.host, choiceCancelled.get(), deadline, choice);
            if (outcome != HttpOutcome::Answered)
                return failed(outcome);
        }
        HINTERNET session = sessionFor(choice);
        if (session == nullptr && choice.accessType == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY)
            session = directSession();
        if (session == nullptr)
            return failed(HttpOutcome::NoConnection);
        InternetHandle connection(WinHttpConnect(session, target.host.c_str(), target.port, 0));
        if (!connection)
            return failed(HttpOutcome::NoConnection);
        const std::wstring verb = wideFromGbk(exchange.verb);
        InternetHandle request(WinHttpOpenRequest(connection.get(), verb.c_str(),
                                                  target.pathAndQuery.c_str(), nullptr,
                                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  target.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request)
            return failed(HttpOutcome::NoConnection);
        auto state = std::make_shared<ExchangeState>();
        if (state->completed.get() == nullptr)
            return failed(HttpOutcome::NoConnection);
        const DWORD_PTR context = shareWith(request.get(), state);
        if (context == 0)
            return failed(HttpOutcome::NoConnection);

        if (!exchange.followRedirects) {
            DWORD feature = WINHTTP_DISABLE_REDIRECTS;
            WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &feature,
                             sizeof feature);
        }
        if (exchange.hasCredentials)
            setCredentials(request.get(), exchange);
        if (!addHeaders(request.get(), exchange))
            return failed(HttpOutcome::Broken);
        const bool isHead = exchange.verb == "HEAD";
        if (!isHead)
            state->requestBody = exchange.body;

        // Declared before the wake-up, which may set it until its destructor has returned.
        EventHandle cancelled(true);
        if (cancelled.get() == nullptr)
            return failed(HttpOutcome::NoConnection);
        Cancellation::WakeUp wakeUp(exchange.cancellation,
                                    [&cancelled] { SetEvent(cancelled.get()); });
        const size_t maxBodyBytes =
            exchange.maxBodyBytes > 0 ? exchange.maxBodyBytes : kMaxBodyBytes;
        AsyncExchange running(request.get(), context, state, cancelled.get(), deadline,
                              maxBodyBytes);
        std::string body;
        if (!running.send() || !running.receiveHead())
            return failed(running.failure());
        // An announced length above the limit ends the exchange before the body comes.
        const auto announced = announcedLength(request.get());
        if (!isHead && announced && *announced > maxBodyBytes)
            return failed(HttpOutcome::TooLarge);
        if (!isHead && !running.receiveBody(body))
            return failed(running.failure());
        // A connection that ends before the announced length is a broken answer.
        if (!isHead && announced && body.size() < *announced)
            return failed(HttpOutcome::Broken);

        HttpReply reply;
        reply.status = statusCode(request.get());
        reply.headers = headerLines(request.get());
        reply.body = std::move(body);
        reply.outcome = HttpOutcome::Answered;
        return reply;
    }
};

}  // namespace

std::unique_ptr<HttpTransport> makeWinHttpTransport() {
    if (directSession() == nullptr)
        return nullptr;
    return std::make_unique<WinHttpTransport>();
}

HttpTransportFactory winHttpTransportFactory() {
    return [] { return makeWinHttpTransport(); };
}

}  // namespace kestrum::win32
