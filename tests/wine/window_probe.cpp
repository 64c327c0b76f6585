// Drives and reads the programs' windows from outside, the way Windows automation does: by
// window title and control text, with ordinary window messages. A helper of the black-box
// runs under Wine (tests/wine/blackbox) and of scripts/run windows.
//
//   window_probe wait TITLE SECONDS      until a visible window has that title (exit 1: none)
//   window_probe gone TITLE SECONDS      until no window has that title (exit 1: still there)
//   window_probe waittext TITLE TEXT SECONDS  until a control of the window shows a text that
//                                        starts with TEXT (exit 1: none)
//   window_probe close TITLE             asks the window to close, as its close box does
//   window_probe press TITLE CAPTION     left press and release on the control showing CAPTION,
//                                        returning once the program has handled both
//   window_probe rightpress TITLE CAPTION
//   window_probe presslater TITLE CAPTION  the same, without waiting (the press opens a modal
//                                        window, which would keep it from returning)
//   window_probe rows TITLE INDEX        prints the row count of the window's INDEX-th list
//   window_probe clipboard FILE          puts the text of a UTF-8 file on the clipboard
//   window_probe save TITLE PATH         types PATH into the file dialog TITLE and confirms it
//   window_probe copyedit TITLE FILE     selects all of the window's edit box, copies it, and
//                                        writes the clipboard's text to FILE as UTF-8
//   window_probe key TITLE F5            presses and releases the key in the window
//   window_probe showing TITLE TEXT      exit 0 while a control of the window shows a text that
//                                        starts with TEXT, 1 when none does
//   window_probe listrect TITLE INDEX    prints the inside of the INDEX-th list on the screen:
//                                        left top width height
//
// Titles, captions and paths come as the command line's own (wide) text.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring wide(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(text.size() - 1);
    return text;
}

std::wstring textOf(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT crosses processes; GetWindowText would not ask another process's control.
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000,
                        nullptr);
    return text;
}

HWND findTopLevel(const std::wstring& title) {
    struct Search {
        std::wstring title;
        HWND found = nullptr;
    } search{title};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            wchar_t text[512] = {};
            GetWindowTextW(window, text, 512);
            if (IsWindowVisible(window) && search->title == text) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> descendants(HWND window) {
    std::vector<HWND> all;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM parameter) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND findControl(HWND window, const std::wstring& caption) {
    for (HWND child : descendants(window)) {
        if (textOf(child) == caption)
            return child;
    }
    return nullptr;
}

bool waitFor(const std::wstring& title, double seconds, bool present) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if ((findTopLevel(title) != nullptr) == present)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether a control of the window shows a text that starts with `text`.
bool showsText(HWND window, const std::wstring& text) {
    for (HWND child : descendants(window)) {
        if (textOf(child).rfind(text, 0) == 0)
            return true;
    }
    return false;
}

bool waitForText(HWND window, const std::wstring& text, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (showsText(window, text))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int press(HWND window, const std::wstring& caption, bool right, bool wait) {
    HWND control = findControl(window, caption);
    if (!control)
        return 1;
    const UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    const WPARAM buttons = right ? MK_RBUTTON : MK_LBUTTON;
    if (!wait) {
        PostMessageW(control, down, buttons, MAKELPARAM(2, 2));
        PostMessageW(control, up, 0, MAKELPARAM(2, 2));
        return 0;
    }
    // Sent, not posted: the next step (a new clipboard text) must not overtake the handler.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(control, down, buttons, MAKELPARAM(2, 2), SMTO_NORMAL, 60000,
                             &ignored))
        return 1;
    return SendMessageTimeoutW(control, up, 0, MAKELPARAM(2, 2), SMTO_NORMAL, 60000, &ignored) ? 0
                                                                                               : 1;
}

int rows(HWND window, int index) {
    int seen = 0;
    for (HWND child : descendants(window)) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        if (std::wstring(className) == L"SysListView32" && seen++ == index) {
            DWORD_PTR count = 0;
            SendMessageTimeoutW(child, 0x1004 /* LVM_GETITEMCOUNT */, 0, 0, SMTO_BLOCK, 2000,
                                &count);
            std::printf("%d\n", static_cast<int>(count));
            return 0;
        }
    }
    return 1;
}

int putOnClipboard(const wchar_t* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::wstring text = wide(bytes.str().c_str());
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* characters = static_cast<wchar_t*>(GlobalLock(memory));
    text.copy(characters, text.size());
    characters[text.size()] = L'\0';
    GlobalUnlock(memory);
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            CloseClipboard();
            return set ? 0 : 1;
        }
        Sleep(20);
    }
    return 1;
}

// The file name box of an Explorer-style file dialog is the combo box 0x47C (cmb13), or an
// edit box with that id in older layouts. The dialog fills the box with the offered name
// while it starts; a name typed before that is overwritten, and the OK would then take the
// offered name. So the program is let finish its start first, and the typed path is read
// back before the OK is given.
int save(HWND dialog, const std::wstring& path) {
    HWND name = GetDlgItem(dialog, 0x47C);
    if (!name)
        return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(dialog, &processId);
    if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId)) {
        WaitForInputIdle(process, 5000);
        CloseHandle(process);
    }
    bool typed = false;
    for (int attempt = 0; attempt < 50 && !typed; ++attempt) {
        SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_BLOCK,
                            2000, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        typed = textOf(name) == path;
    }
    if (!typed)
        return 1;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return 0;
}

HWND childOfClass(HWND window, const std::wstring& wanted, int index) {
    int seen = 0;
    for (HWND child : descendants(window)) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        if (_wcsicmp(className, wanted.c_str()) == 0 && seen++ == index)
            return child;
    }
    return nullptr;
}

std::string utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
}

// As a user copies a text box's content out: select all, copy; then the clipboard's text.
int copyEdit(HWND window, const wchar_t* path) {
    HWND edit = childOfClass(window, L"Edit", 0);
    if (!edit)
        return 1;
    SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_BLOCK, 10000, nullptr);
    SendMessageTimeoutW(edit, WM_COPY, 0, 0, SMTO_BLOCK, 10000, nullptr);
    std::wstring text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = characters;
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
            break;
        }
        Sleep(20);
    }
    std::ofstream(path, std::ios::binary) << utf8(text);
    return 0;
}

int pressKey(HWND window, const std::wstring& key) {
    if (key != L"F5")
        return 2;
    // Posted, as the keyboard posts it, to the window the key goes to.
    return PostMessageW(window, WM_KEYDOWN, VK_F5, 1) &&
                   PostMessageW(window, WM_KEYUP, VK_F5, static_cast<LPARAM>(0xC0000001))
               ? 0
               : 1;
}

int listRect(HWND window, int index) {
    HWND list = childOfClass(window, L"SysListView32", index);
    if (!list)
        return 1;
    RECT inside = {};
    GetClientRect(list, &inside);
    MapWindowPoints(list, HWND_DESKTOP, reinterpret_cast<POINT*>(&inside), 2);
    std::printf("%ld %ld %ld %ld\n", inside.left, inside.top, inside.right - inside.left,
                inside.bottom - inside.top);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe COMMAND ARGS...\n");
        return 2;
    }
    const std::wstring command = argv[1];
    if (command == L"clipboard")
        return putOnClipboard(argv[2]);
    const std::wstring title = argv[2];
    if (command == L"wait" || command == L"gone")
        return waitFor(title, argc > 3 ? _wtof(argv[3]) : 10, command == L"wait") ? 0 : 1;
    HWND window = findTopLevel(title);
    if (!window) {
        std::fprintf(stderr, "window_probe: no such window\n");
        return 1;
    }
    if (command == L"close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (argc < 4)
        return 2;
    if (command == L"press" || command == L"rightpress" || command == L"presslater")
        return press(window, argv[3], command == L"rightpress", command != L"presslater");
    if (command == L"rows")
        return rows(window, _wtoi(argv[3]));
    if (command == L"copyedit")
        return copyEdit(window, argv[3]);
    if (command == L"key")
        return pressKey(window, argv[3]);
    if (command == L"showing")
        return showsText(window, argv[3]) ? 0 : 1;
    if (command == L"listrect")
        return listRect(window, _wtoi(argv[3]));
    if (command == L"waittext")
        return waitForText(window, argv[3], argc > 4 ? _wtof(argv[4]) : 10) ? 0 : 1;
    if (command == L"save")
        return save(window, argv[3]);
    return 2;
}
