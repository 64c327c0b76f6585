/*
 * Runs a loopback HTTP server on its own thread that serves one connection at a time. The
 * constructor binds a system-chosen port and starts serve(). serve() accepts a connection, reads
 * one request with readRequest and records it under the mutex, then writes the handler's Reply,
 * whole or one byte at a time. Afterwards it closes the socket, resets it, or keeps it open. The
 * destructor sets stopping_ and joins the thread before it closes any socket; requests() copies
 * the log under the same mutex while the thread may still be appending to it.
 */
#include "raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace kestrum::testing {
namespace {

// Reads one request (head and, by Content-Length, body); gives up after two seconds.
std::string readRequest(int socket) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    size_t wanted = std::string::npos;
    while (std::chrono::steady_clock::now() < deadline) {
        if (wanted == std::string::npos) {
            // Until the blank line after the head has arrived, `wanted` stays npos. After that it
            // is the head, plus 4 bytes of CR LF CR LF, plus Content-Length: a 100-byte head with
            // "Content-Length: 10" gives 114. A head without the header gives a body of 0.
            size_t headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = data.substr(0, headEnd);
                std::string lower = head;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                size_t length = 0;
                // The search runs on a lowercased copy, so any capitalisation matches, while the
                // number is parsed from the original at the same offset. 17 is the length of
                // "\r\ncontent-length:", and stoul skips the blank after the colon.
                size_t at = lower.find("\r\ncontent-length:");
                if (at != std::string::npos)
                    length = std::stoul(head.substr(at + 17));
                wanted = headEnd + 4 + length;
            }
        }
        if (wanted != std::string::npos && data.size() >= wanted)
            break;
        pollfd fd{socket, POLLIN, 0};
        // A 50 ms wait, so that the two-second deadline is checked even when the client sends
        // nothing.
        if (poll(&fd, 1, 50) <= 0)
            continue;
        char buffer[4096];
        ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        // When the peer closes or recv fails, whatever has arrived is returned as the request.
        if (got <= 0)
            break;
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;
}

}  // namespace

RawHttpServer::RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads the port it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Port 0, which no request reaches, when the socket cannot be set up.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener_, 16) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
    // Started last, once listener_ and port_ are set, because serve() uses both.
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    // serve() alone touches hanging_ and listener_, so they are closed only after the join.
    thread_.join();
    for (int socket : hanging_)
        close(socket);
    close(listener_);
}

std::string RawHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string RawHttpServer::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> RawHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string RawHttpServer::response(int status, const std::string& body,
                                    const std::string& extraHeaders) {
    // The reason phrase is always "X". Content-Length is the body's size, so a body of "abc" gives
    // "Content-Length: 3".
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

void RawHttpServer::serve() {
    while (!stopping_) {
        pollfd fd{listener_, POLLIN, 0};
        // A 20 ms wait, so the loop notices stopping_ soon after the destructor sets it.
        if (poll(&fd, 1, 20) <= 0)
            continue;
        int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0)
            continue;
        // The request is recorded before the handler runs, so requests that get a 502 are counted
        // too.
        std::string request = readRequest(socket);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        Reply reply = handler_(request);
        size_t sent = 0;
        while (sent < reply.bytes.size() && !stopping_) {
            size_t chunk = reply.bytes.size() - sent;
            if (reply.dripMilliseconds > 0) {
                // With a drip, the first byte goes out at once and each later byte after a sleep:
                // 10 bytes at 100 ms take about 900 ms.
                if (sent > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.dripMilliseconds));
                chunk = 1;
            }
            // MSG_NOSIGNAL turns a write to a closed peer into an error rather than a SIGPIPE that
            // would end the test process.
            ssize_t wrote = send(socket, reply.bytes.data() + sent, chunk, MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += static_cast<size_t>(wrote);
        }
        if (reply.ending == Ending::Hang) {
            // The socket is never read or written again; the destructor closes it.
            hanging_.push_back(socket);
            continue;
        }
        if (reply.ending == Ending::Reset) {
            // A zero linger time makes close() send a reset instead of an orderly close.
            linger hard{1, 0};
            setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        close(socket);
    }
}

}  // namespace kestrum::testing
