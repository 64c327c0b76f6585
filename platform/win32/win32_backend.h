// The Windows backend of a program: COM and the common controls set up for the
// user-interface thread, the services with the MCI MIDI player, the files and folders, the
// HTTP transport, the environment, and the main window's message loop. makeBackend() makes
// one with the Windows files and WinHTTP.
#pragma once

#include <memory>

#include "common/platform/backend.h"
#include "platform/win32/mci_midi_player.h"
#include "platform/win32/win32_services.h"

namespace kestrum::win32 {

class Win32Backend : public Backend {
  public:
    // On the thread that will be the user-interface thread.
    Win32Backend(std::unique_ptr<FileSystem> files, HttpTransportFactory transports);
    ~Win32Backend() override;

    Win32Services& services() override { return services_; }
    FileSystem& files() override { return *files_; }
    HttpTransportFactory httpTransports() override { return transports_; }
    // Portable in an unzipped folder, installed in one the setup program marked or one that
    // cannot be written (platform/win32/install_probe.h).
    InstallLayout installLayout() override;
    std::optional<std::string> environmentValue(const std::string& name) override;
    int run(Form& mainForm) override;

  private:
    bool comInitialised_ = false;
    std::unique_ptr<FileSystem> files_;
    HttpTransportFactory transports_;
    Win32Services services_;
    MciMidiPlayer player_;
};

}  // namespace kestrum::win32
