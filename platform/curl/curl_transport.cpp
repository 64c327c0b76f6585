#include "platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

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

class CurlTransport : public HttpTransport {
  public:
    CurlTransport() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}
    ~CurlTransport() override {
        if (multi_ != nullptr)
            curl_multi_cleanup(multi_);
        if (easy_ != nullptr)
            curl_easy_cleanup(easy_);
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    bool valid() const { return easy_ != nullptr && multi_ != nullptr; }

    HttpReply exchange(const HttpExchange& request) override {
        HttpReply reply;
        reply.outcome = HttpOutcome::NoConnection;
        if (!valid())
            return reply;
        curl_easy_reset(easy_);
        Received received;
        const std::string url = gbkToUtf8(request.url);
        curl_easy_setopt(easy_, CURLOPT_SHARE, sharedConnections().handle());
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &received);
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
        if (request.maxBodyBytes > 0)
            received.limit = request.maxBodyBytes;
        // An announced length above the limit ends the exchange before the body comes.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(received.limit));
        // Without a proxy of the request's own, libcurl takes the proxies named in the
        // environment; a named proxy takes every request, as no bypass list goes with it.
        const std::string noProxy = request.proxy.empty() ? bypassedHosts() : std::string();
        if (!request.proxy.empty())
            curl_easy_setopt(easy_, CURLOPT_PROXY, request.proxy.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOPROXY, noProxy.c_str());

        if (request.timeoutMilliseconds) {
            // One deadline for the whole exchange, however slowly the bytes arrive.
            curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(std::max(1, *request.timeoutMilliseconds)));
        } else {
            curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, kOwnConnectTimeoutMilliseconds);
            curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, kOwnIdleSeconds);
        }

        if (request.hasCredentials) {
            if (request.credentialsTarget == 1) {
                curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME, request.user.c_str());
                curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD, request.password.c_str());
            } else {
                curl_easy_setopt(easy_, CURLOPT_USERNAME, request.user.c_str());
                curl_easy_setopt(easy_, CURLOPT_PASSWORD, request.password.c_str());
            }
        }

        if (request.verb == "HEAD") {
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        } else if (request.verb == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            if (request.verb != "POST")
                curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        } else if (request.verb != "GET") {
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }

        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) {
            // A line break inside a header would start a header of its own.
            if ((name + value).find_first_of("\r\n") != std::string::npos)
                continue;
            // "Name;" is how curl is told to send a header with an empty value.
            std::string line = name;
            line += value.empty() ? ";" : ": " + value;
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
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);

        bool cancelled = false;
        const CURLcode result = perform(request.cancellation, cancelled);
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        if (cancelled) {
            reply.outcome = HttpOutcome::Cancelled;
            return reply;
        }
        if (result != CURLE_OK || received.tooLarge) {
            reply.outcome = received.tooLarge ? HttpOutcome::TooLarge : outcomeOf(result);
            return reply;
        }
        reply.body = std::move(received.body);
        reply.headers = std::move(received.headers);
        reply.status = static_cast<int>(status);
        reply.outcome = HttpOutcome::Answered;
        return reply;
    }

  private:
    // Runs the transfer on the transport's multi handle, so that a cancellation from another
    // thread can wake the wait for the server at once.
    CURLcode perform(const Cancellation* cancellation, bool& cancelled) {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            return CURLE_FAILED_INIT;
        Cancellation::WakeUp wakeUp(cancellation, [this] { curl_multi_wakeup(multi_); });
        CURLcode result = CURLE_FAILED_INIT;
        for (;;) {
            if (cancellation != nullptr && cancellation->cancelled()) {
                cancelled = true;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK)
                break;
            int left = 0;
            bool done = false;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0)
                break;
            // curl's own time-outs bound the wait; a wake-up ends it early.
            if (curl_multi_poll(multi_, nullptr, 0, kLongestPollMilliseconds, nullptr) != CURLM_OK)
                break;
        }
        curl_multi_remove_handle(multi_, easy_);
        return result;
    }

    static HttpOutcome outcomeOf(CURLcode result) {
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

    CURL* easy_;
    CURLM* multi_;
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
