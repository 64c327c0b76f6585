#include "platform/win32/win32_services.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <condition_variable>
#include <cwchar>
#include <memory>
#include <mutex>
#include <thread>

#include "common/form/form.h"
#include "common/midi_player.h"
#include "platform/win32/form_window.h"
#include "platform/win32/message_dialog.h"
#include "platform/win32/wide_text.h"

namespace kestrum::win32 {
namespace {

constexpr wchar_t kWorkWindowClass[] = L"KestrumWork";
constexpr UINT kRunWorkMessage = WM_APP + 1;

// One runOnUiThread call from another thread. Shared, so that neither side outlives it.
struct WorkItem {
    const std::function<void()>* work = nullptr;
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
};

// Clicks and keys meant for the program's windows; the caption bar's own (move, close
// button) and the system keys (Alt+F4) still reach the system.
bool isUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST && message != WM_SYSKEYDOWN &&
            message != WM_SYSKEYUP && message != WM_SYSCHAR && message != WM_SYSDEADCHAR) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_DROPFILES;
}

// The window of a form while its background work runs: a close becomes one call of onClose
// and a hidden window; the close itself is done again once the work is over.
struct BackgroundClose {
    const std::function<void()>* onClose = nullptr;
    bool requested = false;
};

constexpr UINT_PTR kBackgroundCloseSubclass = 1;

LRESULT CALLBACK backgroundCloseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR /*id*/, DWORD_PTR data) {
    auto& state = *reinterpret_cast<BackgroundClose*>(data);
    if (message == WM_CLOSE || message == WM_QUERYENDSESSION) {
        if (!state.requested) {
            state.requested = true;
            (*state.onClose)();
            ShowWindow(window, SW_HIDE);
        }
        // The session may end: the window is already on its way out.
        return message == WM_QUERYENDSESSION ? TRUE : 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

std::vector<Utf8Path> chosenFiles(const wchar_t* buffer) {
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer; *part != L'\0'; part += wcslen(part) + 1)
        parts.emplace_back(part);
    std::vector<Utf8Path> paths;
    if (parts.size() == 1) {
        paths.push_back(utf8FromWide(parts.front()));
        return paths;
    }
    std::wstring folder = parts.empty() ? std::wstring() : parts.front();
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    for (std::size_t i = 1; i < parts.size(); ++i)
        paths.push_back(utf8FromWide(folder + parts[i]));
    return paths;
}

std::wstring dialogFilter(const std::vector<std::string>& pieces) {
    std::wstring filter;
    for (const std::string& piece : pieces) {
        filter += wideFromGbk(piece);
        filter += L'\0';
    }
    if (!filter.empty())
        filter += L'\0';
    return filter;
}

Win32Services::Win32Services() : uiThread_(GetCurrentThreadId()) {
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = workWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWorkWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    // A message-only window: it receives posted work on this thread, whichever loop runs.
    workWindow_ = CreateWindowExW(0, kWorkWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
}

Win32Services::~Win32Services() {
    if (workWindow_)
        DestroyWindow(workWindow_);
}

LRESULT CALLBACK Win32Services::workWindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message != kRunWorkMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<std::shared_ptr<WorkItem>> posted(
        reinterpret_cast<std::shared_ptr<WorkItem>*>(lParam));
    WorkItem& item = **posted;
    (*item.work)();
    std::lock_guard lock(item.mutex);
    item.done = true;
    item.ran.notify_all();
    return 0;
}

void Win32Services::runOnUiThread(const std::function<void()>& work) {
    if (GetCurrentThreadId() == uiThread_) {
        work();
        return;
    }
    auto item = std::make_shared<WorkItem>();
    item->work = &work;
    auto* posted = new std::shared_ptr<WorkItem>(item);
    if (!PostMessageW(workWindow_, kRunWorkMessage, 0, reinterpret_cast<LPARAM>(posted))) {
        // The user-interface thread has gone (or its queue is full): nothing would run it.
        delete posted;
        return;
    }
    std::unique_lock lock(item->mutex);
    item->ran.wait(lock, [&] { return item->done; });
}

void Win32Services::registerWindow(const Form& form, HWND window) {
    windows_[&form] = window;
}

void Win32Services::unregisterWindow(const Form& form) {
    windows_.erase(&form);
}

HWND Win32Services::windowOf(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
}

HWND Win32Services::activeWindow() const {
    if (HWND active = GetActiveWindow()) {
        for (const auto& [form, window] : windows_) {
            if (window == active)
                return active;
        }
    }
    // The one that takes input: a modal window disables the window under it.
    for (const auto& [form, window] : windows_) {
        if (IsWindowEnabled(window))
            return window;
    }
    return windows_.empty() ? nullptr : windows_.begin()->second;
}

void Win32Services::messageBox(const std::string& text, const std::string& caption) {
    // Owned by the window that asks: the one that has input now.
    showMessageDialog(activeWindow(), wideFromGbk(text), wideFromGbk(caption));
}

Utf8Path Win32Services::runFileDialog(const FileDialogRequest& request) {
    const std::wstring filter = dialogFilter(request.filterPieces);
    const std::wstring title = wideFromGbk(request.title);
    // Paths are UTF-8; titles and filters are GBK like every other text.
    const std::wstring initialDirectory = wideFromUtf8(request.initialDirectory);
    const std::wstring defaultName = wideFromUtf8(request.defaultFileName);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    const bool several = !save && request.multiSelect;
    // The room is counted in characters here; it always holds the offered name. Several
    // files come as one folder and their names, each bounded by the room on its own.
    std::size_t room = request.maxFile > 0 ? static_cast<std::size_t>(request.maxFile) : 0;
    if (room < defaultName.size() + 1)
        room = defaultName.size() + 1;
    if (several)
        room = std::max<std::size_t>(room * 64, 32768);
    std::vector<wchar_t> file(room, L'\0');
    defaultName.copy(file.data(), defaultName.size());

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = request.owner ? windowOf(*request.owner) : nullptr;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex > 0 ? request.filterIndex : 1);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(room);
    dialog.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // No question before replacing a file, no need for the file to exist, no "read-only"
    // box (the programs only read the files they open). Picking several takes the
    // Explorer-style dialog (the old one separates the names with blanks).
    dialog.Flags = OFN_HIDEREADONLY | (several ? OFN_ALLOWMULTISELECT | OFN_EXPLORER : 0);
    dialog.lpstrDefExt = request.emptyDefaultExtension ? L"" : nullptr;
    if (request.chosenPaths != nullptr)
        request.chosenPaths->clear();
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen)
        return {};
    std::vector<Utf8Path> paths =
        several ? chosenFiles(file.data()) : std::vector<Utf8Path>{utf8FromWide(file.data())};
    if (paths.empty())
        return {};
    if (request.chosenPaths != nullptr)
        *request.chosenPaths = paths;
    return paths.front();
}

std::string Win32Services::clipboardText() {
    // Another program may hold the clipboard for a moment.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !open; ++attempt) {
        open = OpenClipboard(workWindow_) != 0;
        if (!open)
            Sleep(10);
    }
    if (!open)
        return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Up to the first NUL, and never beyond the memory block.
            const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < limit && characters[length] != L'\0')
                ++length;
            text.assign(characters, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return gbkFromWide(text);
}

void Win32Services::openDocument(const Utf8Path& pathOrAddress) {
    ShellExecuteW(nullptr, L"open", wideFromUtf8(pathOrAddress).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

LocalTime Win32Services::localTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32Services::runModal(WindowDefinition definition) {
    Form form(std::move(definition), *this);
    FormWindow window(form, FormWindow::Role::Modal, activeWindow());
    if (window.isDestroyed())
        return;
    registerWindow(form, window.handle());
    form.fireCreated();
    window.show();
    MSG message;
    while (!window.isDestroyed()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is quitting: the main loop must see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        FormWindow::dispatch(message);
    }
    // Its controls still exist while the will-be-destroyed handler runs.
    window.close();
    unregisterWindow(form);
}

void Win32Services::playMidi(const std::string& midiBytes) {
    if (player_)
        player_->play(midiBytes);
}

void Win32Services::stopMidi() {
    if (player_)
        player_->stop();
}

void Win32Services::runInBackground(Form& form, const std::function<void()>& work,
                                    const std::function<void()>& onClose) {
    HWND window = windowOf(form);
    BackgroundClose closeState{&onClose, false};
    const bool watched =
        window && SetWindowSubclass(window, backgroundCloseProc, kBackgroundCloseSubclass,
                                    reinterpret_cast<DWORD_PTR>(&closeState));
    // Set by the worker as it ends: the loop below waits for it and for messages at once.
    HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&work, ended] {
        work();
        SetEvent(ended);
    });
    bool quit = false;
    int quitCode = 0;
    while (MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the loop that runs once this returns.
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            if (isUserInput(message.message)) {
                if (message.message == WM_DROPFILES)
                    DragFinish(reinterpret_cast<HDROP>(message.wParam));
                continue;
            }
            FormWindow::dispatch(message);
        }
    }
    worker.join();
    CloseHandle(ended);
    if (watched)
        RemoveWindowSubclass(window, backgroundCloseProc, kBackgroundCloseSubclass);
    if (quit)
        PostQuitMessage(quitCode);
    // The ordinary close, after the handler that made this call has returned.
    if (closeState.requested && IsWindow(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
}

void Win32Services::repaintNow(Form& form) {
    // Paints now what waits to be painted: the controls whose state changed invalidated just
    // themselves. Nothing else is erased or drawn again.
    if (HWND window = windowOf(form))
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace kestrum::win32
