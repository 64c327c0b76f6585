/*
 * Picks the proxy for an HTTP request from the current user's Internet Options settings.
 * userProxyFor reads the settings on each call. It answers at once for loopback hosts and when
 * there is neither automatic detection nor a script. Otherwise it waits for a Resolution shared by
 * every request with the same settings and origin. The first request for a key starts a detached
 * thread that runs WinHttpGetProxyForUrl and stores the answer, and later requests find the event
 * already set. A wait ended by the cancel event or the deadline leaves the thread running, and its
 * answer stays for the next request.
 */
#include "platform/win32/user_proxy.h"

#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrum::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// Copies a string WinHTTP allocated, frees it and clears the pointer, so null gives an empty text
// and nothing is freed twice.
std::wstring takeText(LPWSTR& text) {
    std::wstring taken = text != nullptr ? text : L"";
    if (text != nullptr)
        GlobalFree(text);
    text = nullptr;
    return taken;
}

struct UserSettings {
    bool autoDetect = false;
    std::wstring scriptUrl;
    std::wstring proxy;
    std::wstring bypass;
};

UserSettings userSettings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    // The strings are taken even when the call fails, but autoDetect counts only when it
    // succeeded.
    const bool read = WinHttpGetIEProxyConfigForCurrentUser(&config) != FALSE;
    UserSettings settings;
    settings.scriptUrl = takeText(config.lpszAutoConfigUrl);
    settings.proxy = takeText(config.lpszProxy);
    settings.bypass = takeText(config.lpszProxyBypass);
    settings.autoDetect = read && config.fAutoDetect;
    return settings;
}

// What detection or the script said for one address, worked out on a thread of its own so
// that the request can stop waiting for it; the answer stays for later requests.
struct Resolution {
    std::mutex mutex;
    bool done = false;
    std::optional<ProxyChoice> choice;  // nothing when there was no answer
    // Manual-reset, so every waiter, later ones included, finds it set once the answer is in. A
    // null event is handled by userProxyFor.
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Resolution() {
        if (finished != nullptr)
            CloseHandle(finished);
    }
};

std::optional<ProxyChoice> resolve(const std::wstring& url, const UserSettings& settings) {
    // A session with no proxy of its own, used only to run detection or the script.
    HINTERNET session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr)
        return std::nullopt;
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.autoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!settings.scriptUrl.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = settings.scriptUrl.c_str();
    }
    // Lets fetching the script answer an authentication challenge with the user's logon.
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    std::optional<ProxyChoice> choice;
    if (WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) {
        choice.emplace();
        // Any type other than a named proxy counts as direct, and a named type without a proxy
        // text also becomes direct.
        choice->accessType = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY
                                 ? WINHTTP_ACCESS_TYPE_NAMED_PROXY
                                 : WINHTTP_ACCESS_TYPE_NO_PROXY;
        choice->proxy = takeText(info.lpszProxy);
        choice->bypass = takeText(info.lpszProxyBypass);
        if (choice->proxy.empty())
            choice->accessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    }
    WinHttpCloseHandle(session);
    return choice;
}

// The address's scheme, host and port: what a script's answer depends on here.
std::wstring originOf(const std::wstring& url) {
    const size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring::npos)
        return url;
    return url.substr(0, url.find_first_of(L"/?#", schemeEnd + 3));
}

std::shared_ptr<Resolution> resolutionFor(const std::wstring& url, const UserSettings& settings) {
    static std::mutex mutex;
    static std::map<std::wstring, std::shared_ptr<Resolution>> resolutions;
    const std::wstring key =
        (settings.autoDetect ? L"1|" : L"0|") + settings.scriptUrl + L"|" + originOf(url);
    std::lock_guard lock(mutex);
    // operator[] inserts an empty pointer for a new key, which is filled while the lock is held,
    // so only one thread starts for each key.
    std::shared_ptr<Resolution>& resolution = resolutions[key];
    if (!resolution) {
        resolution = std::make_shared<Resolution>();
        // The thread holds copies of url and settings and a shared_ptr, so the Resolution outlives
        // a caller that stopped waiting.
        std::thread([resolution, url, settings] {
            std::optional<ProxyChoice> choice = resolve(url, settings);
            {
                std::lock_guard doneLock(resolution->mutex);
                resolution->choice = std::move(choice);
                resolution->done = true;
            }
            // Set after the lock is released, so a waiter it wakes finds done and choice already
            // written.
            SetEvent(resolution->finished);
        }).detach();
    }
    return resolution;
}

}  // namespace

bool isLoopbackHost(const std::wstring& host) {
    std::wstring lower = host;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    if (lower == L"localhost" || lower == L"::1" || lower == L"[::1]")
        return true;
    return lower.rfind(L"127.", 0) == 0;
}

HttpOutcome userProxyFor(const std::wstring& url, const std::wstring& host, HANDLE cancelled,
                         std::optional<Clock::time_point> deadline, ProxyChoice& choice) {
    choice = ProxyChoice{};
    // A loopback host leaves choice as its default, a direct connection.
    if (isLoopbackHost(host))
        return HttpOutcome::Answered;
    const UserSettings settings = userSettings();
    ProxyChoice typedIn;
    // The typed-in proxy is used alone when there is no detection or script, and otherwise only as
    // the fallback.
    if (!settings.proxy.empty()) {
        typedIn.accessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
        typedIn.proxy = settings.proxy;
        typedIn.bypass = settings.bypass;
    }
    if (!settings.autoDetect && settings.scriptUrl.empty()) {
        choice = typedIn;
        return HttpOutcome::Answered;
    }

    const std::shared_ptr<Resolution> resolution = resolutionFor(url, settings);
    // Without the event there is nothing to wait on, and the request reports no connection.
    if (resolution->finished == nullptr)
        return HttpOutcome::NoConnection;
    DWORD wait = INFINITE;
    if (deadline) {
        // Milliseconds are rounded up, so 0.4 ms left waits 1 ms rather than 0. A deadline already
        // past waits 0, which takes only an answer already in.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        wait = left > 0 ? static_cast<DWORD>(left) : 0;
    }
    const HANDLE events[] = {cancelled, resolution->finished};
    // Cancel is first in the array, so when both events are set the wait reports the cancel.
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, wait);
    if (woken == WAIT_OBJECT_0)
        return HttpOutcome::Cancelled;
    if (woken == WAIT_TIMEOUT)
        return HttpOutcome::TimedOut;
    std::lock_guard lock(resolution->mutex);
    // Order of preference: the detection or script answer, then the typed-in proxy, then WinHTTP's
    // automatic handling.
    if (resolution->choice) {
        choice = *resolution->choice;
    } else if (typedIn.accessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
        choice = typedIn;
    } else {
        // Neither detection nor the script answered: WinHTTP's own handling of the system's
        // settings, where this Windows has it (the session falls back to a direct one).
        choice.accessType = WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
    }
    return HttpOutcome::Answered;
}

}  // namespace kestrum::win32
