// The one platform call behind the ten-day screener's HttpRequestObject: a complete HTTP
// exchange. platform/curl implements it; tests put a recording one in its place. Texts are
// passed as the request object builds them (GBK); the body comes back as raw bytes.
//
// Every transport keeps the same two promises, whatever the server does:
// - The time-out is a deadline for the whole exchange: resolving the name, connecting,
//   sending and receiving the complete answer (redirects included) end within
//   timeoutMilliseconds of the call, however the server spreads its bytes over that time.
//   When it passes, the exchange ends with HttpOutcome::TimedOut. (A per-read time-out would
//   let a server that sends a byte now and then hold a request open for ever.)
// - A cancellation ends the exchange at once (within a few milliseconds) from any thread,
//   also while the transport waits for the server, with HttpOutcome::Cancelled.
// - An answer whose body would pass maxBodyBytes ends the exchange as soon as that is known
//   (from its announced length, or as the bytes come), with HttpOutcome::TooLarge; the body
//   never grows beyond the limit.
// - Without a proxy of the exchange's own, the system's proxy settings apply, as in a browser
//   on the same machine: on Linux http_proxy, https_proxy and no_proxy (as libcurl reads
//   them), on Windows the user's settings (automatic detection and configuration script
//   included). Loopback addresses are always reached directly.
// - The exchange's address carries no user information ("user:secret@"): the request
//   object takes it out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/cancellation.h"

namespace kestrum {

struct HttpExchange {
    std::string verb = "GET";
    std::string url;
    // Request headers in the order they were set; a name occurs once.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The deadline of the whole exchange, from the call to the last byte of the answer; none
    // keeps the transport's own time-outs.
    std::optional<int> timeoutMilliseconds;
    std::string proxy;  // empty: the system's proxy settings
    // The largest body taken; 0 keeps the transport's own limit (64 MB).
    std::size_t maxBodyBytes = 0;
    bool followRedirects = true;
    // Credentials handed to the transport: for the proxy when credentialsTarget is 1, for
    // the server when it is 0.
    bool hasCredentials = false;
    std::string user;
    std::string password;
    int credentialsTarget = 1;
    // When given and cancelled (before or during the call), the exchange ends at once.
    const Cancellation* cancellation = nullptr;
};

// How an exchange ended.
enum class HttpOutcome {
    Answered,      // a complete answer arrived; status says which (error statuses included)
    NoConnection,  // the server could not be reached: unknown host, refused, no route, TLS
    TimedOut,      // the deadline passed before the answer was complete
    Broken,        // the connection broke off, or what came back was not HTTP
    TooLarge,      // the body would have been larger than maxBodyBytes
    Cancelled,     // the exchange's cancellation was cancelled
};

struct HttpReply {
    std::string body;     // raw bytes
    std::string headers;  // header lines of the final response, without the status line
    int status = 0;
    HttpOutcome outcome = HttpOutcome::Answered;  // anything else comes with an empty reply
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Blocks until the answer has arrived, the deadline passed or the exchange was cancelled.
    // Any failure gives an empty reply (no body, no headers, status 0) with the outcome that
    // says why.
    virtual HttpReply exchange(const HttpExchange& request) = 0;
};

// Makes a new transport for a request; null when none can be made.
using HttpTransportFactory = std::function<std::unique_ptr<HttpTransport>()>;

}  // namespace kestrum
