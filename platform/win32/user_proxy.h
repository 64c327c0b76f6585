// How a request reaches its server when it names no proxy of its own: the way the user's
// settings give, as a browser on the same machine finds it. Internet Options' settings for the
// current user: automatic detection (WPAD) and a configuration script (PAC) first, then the
// proxy server typed in with its bypass list; when detection or the script gives no answer,
// WinHTTP's own automatic proxy handling where this Windows has it, otherwise a direct
// connection. Loopback addresses are always reached directly.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>

#include "common/http_transport.h"

namespace kestrum::win32 {

struct ProxyChoice {
    DWORD accessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    std::wstring proxy;   // with WINHTTP_ACCESS_TYPE_NAMED_PROXY: "host:port" or per scheme
    std::wstring bypass;  // likewise; empty for none

    bool operator<(const ProxyChoice& other) const {
        return std::tie(accessType, proxy, bypass) <
               std::tie(other.accessType, other.proxy, other.bypass);
    }
};

// localhost, 127.x.x.x and ::1.
bool isLoopbackHost(const std::wstring& host);

// The choice for the address (scheme, host and port are what count). Working out a script or
// a detection may take a while the first time (the answer is kept for the process): the wait
// ends at once when `cancelled` is set (Cancelled) or at the deadline (TimedOut); Answered
// otherwise, with `choice` filled.
HttpOutcome userProxyFor(const std::wstring& url, const std::wstring& host, HANDLE cancelled,
                         std::optional<std::chrono::steady_clock::time_point> deadline,
                         ProxyChoice& choice);

}  // namespace kestrum::win32
