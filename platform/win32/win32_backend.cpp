#include "platform/win32/win32_backend.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>

#include "common/file_system.h"
#include "common/form/form.h"
#include "common/platform/install_layout.h"
#include "platform/win32/environment.h"
#include "platform/win32/form_window.h"
#include "platform/win32/install_probe.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/winhttp_transport.h"

namespace kestrum::win32 {
namespace {

// The manifest asks for per-monitor DPI awareness; a program run without it (a test) asks
// here. Windows before 10 1703 lacks the call and keeps the system DPI.
void becomeDpiAware() {
    using SetContextFunction = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext)
        setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
}

}  // namespace

Win32Backend::Win32Backend(std::unique_ptr<FileSystem> files, HttpTransportFactory transports)
    : files_(std::move(files)), transports_(std::move(transports)) {
    becomeDpiAware();
    // The picture decoder (WIC), the shell and the file dialogs want COM on this thread.
    comInitialised_ =
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    services_.setMidiPlayer(&player_);
}

Win32Backend::~Win32Backend() {
    services_.setMidiPlayer(nullptr);
    player_.stop();
    if (comInitialised_)
        CoUninitialize();
}

InstallLayout Win32Backend::installLayout() {
    return probeInstallLayout(files_->programFolder());
}

std::optional<std::string> Win32Backend::environmentValue(const std::string& name) {
    return environmentVariable(name);
}

int Win32Backend::run(Form& mainForm) {
    FormWindow window(mainForm, FormWindow::Role::Main, nullptr);
    if (window.isDestroyed())
        return 1;
    services_.registerWindow(mainForm, window.handle());
    // Shown first, so that a created handler that takes long can paint its progress; no
    // input is taken before the loop runs, and a close meanwhile waits for the handler.
    window.show();
    window.setStarting(true);
    mainForm.fireCreated();
    window.setStarting(false);
    window.closeIfRequested();
    int exitCode = 0;
    MSG message;
    while (!window.isDestroyed()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            exitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got < 0)
            break;
        FormWindow::dispatch(message);
    }
    // A quit from elsewhere still saves on the way out.
    window.close();
    services_.unregisterWindow(mainForm);
    return exitCode;
}

}  // namespace kestrum::win32

namespace kestrum {

std::unique_ptr<Backend> makeBackend(int& /*argc*/, char** /*argv*/) {
    return std::make_unique<win32::Win32Backend>(std::make_unique<win32::Win32FileSystem>(),
                                                 win32::winHttpTransportFactory());
}

}  // namespace kestrum
