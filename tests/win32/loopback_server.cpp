/*
 * Runs the test HTTP server. The constructor binds a loopback listener on a port the system picks
 * and starts one thread in serve. serve takes connections one at a time, records each request
 * under the mutex, sends the handler's reply and ends the connection as the reply asks. The
 * destructor sets stopping_, which the accept loop and a dripping send both check, joins the
 * thread, then closes the listener and any hung connections.
 */
#include "loopback_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>

namespace kestrum::testing {
namespace {

// As a function-local static in the constructor, it starts Winsock once per process and cleans up
// at exit.
struct WinsockUser {
    WinsockUser() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockUser() { WSACleanup(); }
};

// The head up to the blank line, then as many body bytes as Content-Length announces.
std::string readRequest(SOCKET connection) {
    std::string received;
    char buffer[4096];
    size_t wanted = std::string::npos;
    for (;;) {
        if (wanted == std::string::npos) {
            const size_t headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                size_t length = 0;
                std::string head = received.substr(0, headEnd);
                for (char& c : head)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // The head is lowercased so the field name matches in any letter case. The leading
                // CR LF limits the match to the start of a header line, and 17 is that string's
                // length. A head ending at 100 with Content-Length: 5 wants 109 bytes; without the
                // field, the body counts as empty.
                const size_t field = head.find("\r\ncontent-length:");
                if (field != std::string::npos)
                    length = std::strtoul(head.c_str() + field + 17, nullptr, 10);
                wanted = headEnd + 4 + length;
            }
        }
        // While the head is incomplete, wanted is npos, which no size reaches, so reading
        // continues.
        if (received.size() >= wanted)
            return received;
        const int got = recv(connection, buffer, sizeof buffer, 0);
        // A closed peer, an error or the five-second receive timeout ends the read with whatever
        // has arrived.
        if (got <= 0)
            return received;
        received.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    static WinsockUser winsock;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    int length = sizeof address;
    // Port 0, which no request reaches, when the socket cannot be set up.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 16) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
    listener_ = listener;
    // The thread is started last, so serve sees listener_ and port_ already set.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    thread_.join();
    closesocket(static_cast<SOCKET>(listener_));
    for (std::uintptr_t connection : hanging_)
        closesocket(static_cast<SOCKET>(connection));
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://" + hostAndPort() + path;
}

std::string LoopbackServer::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string LoopbackServer::response(int status, const std::string& body,
                                     const std::string& extraHeaders) {
    // response(500, "abc") yields the status line, then Content-Length: 3, Connection: close, any
    // extra headers, a blank line and abc.
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

void LoopbackServer::serve() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    while (!stopping_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        timeval wait{0, 20000};
        // The 20 ms wait bounds how long a stop goes unnoticed.
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        const SOCKET connection = accept(listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET)
            continue;
        // A client that connects and says nothing cannot hold the server up for long.
        DWORD readLimit = 5000;
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&readLimit),
                   sizeof readLimit);
        // The connection is counted before reading, so silent connections count too.
        ++connections_;
        const std::string request = readRequest(connection);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const Reply reply = handler_(request);
        // A dripping answer stops when the server does, so that no test waits for its end.
        size_t sent = 0;
        while (sent < reply.bytes.size() && !stopping_) {
            // Drip mode sends one byte per call and sleeps between bytes, but not before the
            // first. Otherwise the rest goes out in one call, repeated after a partial send.
            if (sent > 0 && reply.dripMilliseconds > 0)
                Sleep(static_cast<DWORD>(reply.dripMilliseconds));
            const size_t count = reply.dripMilliseconds > 0 ? 1 : reply.bytes.size() - sent;
            const int chunk =
                send(connection, reply.bytes.data() + sent, static_cast<int>(count), 0);
            if (chunk <= 0)
                break;
            sent += static_cast<size_t>(chunk);
        }
        switch (reply.ending) {
            case Ending::Close:
                shutdown(connection, SD_SEND);
                closesocket(connection);
                break;
            case Ending::Reset: {
                // Linger on with a zero timeout makes closesocket reset the connection.
                linger abort{1, 0};
                setsockopt(connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort),
                           sizeof abort);
                closesocket(connection);
                break;
            }
            case Ending::Hang:
                // The connection is kept open with nothing more sent until the destructor closes
                // it.
                hanging_.push_back(connection);
                break;
        }
    }
}

}  // namespace kestrum::testing
