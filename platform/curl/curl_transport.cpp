#include "platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cancellation.h"
#include "common/charset.h"

namespace kestrum {
namespace {

// The transport's own time-outs, used when a request keeps them: a minute to connect and
// half a minute without any data arriving.
constexpr long kOwnConnectTimeoutMilliseconds = 60000;
constexpr long kOwnIdleSeconds = 30;
// A body larger than this is refused instead of filling memory.
constexpr size_t kMaxBodyBytes = 64u << 20;
constexpr long kMaxRedirects = 10;
// The longest single wait for the server between two looks at the transfer.
constexpr int kLongestPollMilliseconds = 1000;

// The connection cache every easy handle shares.
class SharedConnections {
  public:
    SharedConnections() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedConnections::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedConnections::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~SharedConnections() { curl_share_cleanup(share_); }

    CURLSH* handle() const { return share_; }

  private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedConnections*>(self)->mutexes_[data % kLocks].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedConnections*>(self)->mutexes_[data % kLocks].unlock();
    }

    static constexpr int kLocks = CURL_LOCK_DATA_LAST;
    std::mutex mutexes_[kLocks];
    CURLSH* share_ = nullptr;
};

SharedConnections& sharedConnections() {
    static SharedConnections connections;
    return connections;
}

// The hosts reached without the environment's proxy: those of no_proxy (or NO_PROXY), and
// loopback addresses, which a browser never sends to a proxy either. Setting the list takes
// the place of libcurl's own reading of no_proxy, so it is read here the way libcurl does.
std::string bypassedHosts() {
    const char* named = std::getenv("no_proxy");
    if (named == nullptr || *named == '\0')
        named = std::getenv("NO_PROXY");
    std::string list = named != nullptr ? named : "";
    if (list == "*")
        return list;
    return list + (list.empty() ? "" : ",") + "localhost,127.0.0.0/8,::1";
}

struct Received {
    CURL* easy = nullptr;
    std::string body;
    std::string headers;
    size_t limit = kMaxBodyBytes;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    if (bytes > received->limit - received->body.size()) {
        received->tooLarge = true;
        return 0;  // stops the transfer
    }
    if (received->body.empty()) {
        // Room for the announced length at once (never beyond the limit: the announcement
        // may be false), instead of growing the body a chunk at a time.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(received->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                CURLE_OK &&
            announced > 0)
            received->body.reserve(std::min(static_cast<size_t>(announced), received->limit));
    }
    received->body.append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // Every response (a redirect, an interim 100) starts with its status line; only the
    // last response's headers count.
    if (line.substr(0, 5) == "HTTP/")
        received->headers.clear();
    else
        received->headers.append(line);
    return bytes;
}

HttpOutcome outcomeOf(CURLcode result) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpOutcome::TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpOutcome::TooLarge;
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return HttpOutcome::NoConnection;
        default:
            // Also an answer that is not HTTP (curl calls it an unsupported protocol).
            return HttpOutcome::Broken;
    }
}

bool holdsLineBreak(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

HttpReply failed(HttpOutcome outcome) {
    HttpReply reply;
    reply.outcome = outcome;
    return reply;
}

// One exchange on its easy handle, from its start until it has ended.
struct Transfer {
    std::size_t tag = 0;
    CURL* easy = nullptr;
    Received received;
    std::string body;  // the request body, read by libcurl while the transfer runs
    curl_slist* headers = nullptr;
    const Cancellation* cancellation = nullptr;
    std::unique_ptr<Cancellation::WakeUp> wakeUp;

    ~Transfer() { curl_slist_free_all(headers); }
};

// Sets the easy handle up for the request.
void prepare(Transfer& transfer, const HttpExchange& request) {
    CURL* easy = transfer.easy;
    Received& received = transfer.received;
    received.easy = easy;
    // Only an address that is not plain ASCII needs converting (libcurl keeps its own copy).
    const bool ascii = std::all_of(request.url.begin(), request.url.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string converted = ascii ? std::string() : gbkToUtf8(request.url);
    curl_easy_setopt(easy, CURLOPT_SHARE, sharedConnections().handle());
    curl_easy_setopt(easy, CURLOPT_URL, ascii ? request.url.c_str() : converted.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    if (request.maxBodyBytes > 0)
        received.limit = request.maxBodyBytes;
    // An announced length above the limit ends the exchange before the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(received.limit));
    // Without a proxy of the request's own, libcurl takes the proxies named in the
    // environment; a named proxy takes every request, as no bypass list goes with it.
    const std::string noProxy = request.proxy.empty() ? bypassedHosts() : std::string();
    if (!request.proxy.empty())
        curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());

    if (request.timeoutMilliseconds) {
        // One deadline for the whole exchange, however slowly the bytes arrive.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max(1, *request.timeoutMilliseconds)));
    } else {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kOwnConnectTimeoutMilliseconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kOwnIdleSeconds);
    }

    if (request.hasCredentials) {
        if (request.credentialsTarget == 1) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.user.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.password.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
        }
    }

    if (request.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.verb == "POST" || !request.body.empty()) {
        transfer.body = request.body;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.body.size()));
        if (request.verb != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    } else if (request.verb != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    }

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
        // A line break inside a header would start a header of its own.
        if (holdsLineBreak(name) || holdsLineBreak(value))
            continue;
        // "Name;" is how curl is told to send a header with an empty value.
        std::string line;
        line.reserve(name.size() + 2 + value.size());
        line.append(name).append(value.empty() ? ";" : ": ").append(value);
        headers = curl_slist_append(headers, line.c_str());
    }
    // curl's own Accept and Content-Type lines and its 100-continue wait are not part of
    // the request: only what the caller set is sent.
    for (const char* own : {"Accept", "Content-Type"}) {
        bool given = false;
        for (const auto& header : request.headers)
            given = given || curl_strequal(header.first.c_str(), own);
        if (!given)
            headers = curl_slist_append(headers, (std::string(own) + ":").c_str());
    }
    headers = curl_slist_append(headers, "Expect:");
    transfer.headers = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

// The reply of a transfer that libcurl has finished with `result`.
HttpReply replyOf(Transfer& transfer, CURLcode result) {
    if (result != CURLE_OK || transfer.received.tooLarge)
        return failed(transfer.received.tooLarge ? HttpOutcome::TooLarge : outcomeOf(result));
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpReply reply;
    reply.body = std::move(transfer.received.body);
    reply.headers = std::move(transfer.received.headers);
    reply.status = static_cast<int>(status);
    reply.outcome = HttpOutcome::Answered;
    return reply;
}

// Exchanges side by side on one multi handle, all on the calling thread. Easy handles are
// kept for the next exchange once theirs has ended. A cancellation wakes the wait for the
// server at once, from any thread.
class CurlExchangeGroup : public HttpExchangeGroup {
  public:
    CurlExchangeGroup() : multi_(curl_multi_init()) {}
    ~CurlExchangeGroup() override {
        for (const std::unique_ptr<Transfer>& transfer : running_)
            release(*transfer);
        for (CURL* easy : idle_)
            curl_easy_cleanup(easy);
        if (multi_ != nullptr)
            curl_multi_cleanup(multi_);
    }
    CurlExchangeGroup(const CurlExchangeGroup&) = delete;
    CurlExchangeGroup& operator=(const CurlExchangeGroup&) = delete;

    bool valid() const { return multi_ != nullptr; }

    void start(std::size_t tag, const HttpExchange& request) override {
        if (request.cancellation != nullptr && request.cancellation->cancelled()) {
            ended_.push_back(HttpEnded{tag, failed(HttpOutcome::Cancelled)});
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->tag = tag;
        if (!idle_.empty()) {
            transfer->easy = idle_.back();
            idle_.pop_back();
            curl_easy_reset(transfer->easy);
        } else {
            transfer->easy = curl_easy_init();
        }
        if (transfer->easy == nullptr || multi_ == nullptr) {
            if (transfer->easy != nullptr)
                idle_.push_back(transfer->easy);
            ended_.push_back(HttpEnded{tag, failed(HttpOutcome::NoConnection)});
            return;
        }
        prepare(*transfer, request);
        curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
        if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
            release(*transfer);
            ended_.push_back(HttpEnded{tag, failed(HttpOutcome::NoConnection)});
            return;
        }
        transfer->cancellation = request.cancellation;
        transfer->wakeUp = std::make_unique<Cancellation::WakeUp>(
            request.cancellation, [this] { curl_multi_wakeup(multi_); });
        running_.push_back(std::move(transfer));
    }

    std::optional<HttpEnded> next() override {
        for (;;) {
            endCancelled();
            if (!ended_.empty()) {
                HttpEnded ended = std::move(ended_.front());
                ended_.pop_front();
                return ended;
            }
            if (running_.empty())
                return std::nullopt;
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK) {
                endAll(HttpOutcome::Broken);
                continue;
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                void* done = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
                const CURLcode result = message->data.result;
                end(*static_cast<Transfer*>(done),
                    [result](Transfer& transfer) { return replyOf(transfer, result); });
            }
            if (!ended_.empty())
                continue;
            // Not what libcurl does: a transfer it no longer runs has ended with a message.
            if (running == 0) {
                endAll(HttpOutcome::Broken);
                continue;
            }
            // curl's own time-outs bound the wait; a wake-up ends it early.
            if (curl_multi_poll(multi_, nullptr, 0, kLongestPollMilliseconds, nullptr) != CURLM_OK)
                endAll(HttpOutcome::Broken);
        }
    }

  private:
    // Takes the transfer's handle off the multi handle and keeps it for another exchange.
    void release(Transfer& transfer) {
        transfer.wakeUp.reset();
        curl_multi_remove_handle(multi_, transfer.easy);
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, nullptr);
        idle_.push_back(transfer.easy);
        transfer.easy = nullptr;
    }

    // Ends the running transfer with the reply `replyFor` gives it.
    template <typename ReplyFor>
    void end(Transfer& transfer, ReplyFor replyFor) {
        const auto at = std::find_if(running_.begin(), running_.end(),
                                     [&](const auto& each) { return each.get() == &transfer; });
        if (at == running_.end())
            return;
        std::unique_ptr<Transfer> ending = std::move(*at);
        running_.erase(at);
        HttpReply reply = replyFor(*ending);
        release(*ending);
        ended_.push_back(HttpEnded{ending->tag, std::move(reply)});
    }

    void endCancelled() {
        for (std::size_t i = running_.size(); i-- > 0;) {
            Transfer& transfer = *running_[i];
            if (transfer.cancellation != nullptr && transfer.cancellation->cancelled())
                end(transfer, [](Transfer&) { return failed(HttpOutcome::Cancelled); });
        }
    }

    void endAll(HttpOutcome outcome) {
        while (!running_.empty())
            end(*running_.front(), [outcome](Transfer&) { return failed(outcome); });
    }

    CURLM* multi_;
    std::vector<std::unique_ptr<Transfer>> running_;
    std::vector<CURL*> idle_;
    std::deque<HttpEnded> ended_;
};

// One exchange at a time: a group of one, kept for the transport's life.
class CurlTransport : public HttpTransport {
  public:
    bool valid() const { return exchanges_.valid(); }

    HttpReply exchange(const HttpExchange& request) override {
        exchanges_.start(0, request);
        std::optional<HttpEnded> ended = exchanges_.next();
        return ended ? std::move(ended->reply) : failed(HttpOutcome::Broken);
    }

    std::unique_ptr<HttpExchangeGroup> exchangeGroup() override {
        auto group = std::make_unique<CurlExchangeGroup>();
        if (!group->valid())
            return nullptr;
        return group;
    }

  private:
    CurlExchangeGroup exchanges_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport() {
    sharedConnections();
    auto transport = std::make_unique<CurlTransport>();
    if (!transport->valid())
        return nullptr;
    return transport;
}

HttpTransportFactory curlTransportFactory() {
    return [] { return makeCurlTransport(); };
}

}  // namespace kestrum
