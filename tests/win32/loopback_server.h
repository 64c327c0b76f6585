// A loopback HTTP server on Winsock for the Windows build's transport tests: it records each
// request as received (head and body) and answers with the bytes a handler gives, at once or
// a byte at a time, then closes, resets or keeps the connection open without another word.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrum::testing {

class LoopbackServer {
  public:
    enum class Ending { Close, Reset, Hang };
    struct Reply {
        std::string bytes;
        Ending ending = Ending::Close;
        // Above 0: the bytes go out one at a time, this many milliseconds apart (a server
        // that keeps a connection busy without finishing its answer in time).
        int dripMilliseconds = 0;
    };
    using Handler = std::function<Reply(const std::string& request)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:port" followed by the path.
    std::string url(const std::string& path = "/") const;
    // "127.0.0.1:port", for use as a proxy.
    std::string hostAndPort() const;
    std::vector<std::string> requests() const;
    // How many connections the server has taken, a request on them or not.
    int connections() const { return connections_.load(); }

    // A complete answer with Content-Length and "Connection: close"; extraHeaders are whole
    // lines, each ending in CR LF.
    static std::string response(int status, const std::string& body,
                                const std::string& extraHeaders = "");

  private:
    void serve();

    Handler handler_;
    std::uintptr_t listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::uintptr_t> hanging_;
    std::thread thread_;
};

}  // namespace kestrum::testing
