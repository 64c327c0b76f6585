// The Linux desktop backend: Qt 6 widgets and services, POSIX files, fluidsynth music and
// libcurl for HTTP. Settings live beside the program, or in the user's configuration folder
// when the program is installed.
#include <cstdlib>

#include "common/platform/backend.h"
#ifndef KESTRUM_BACKEND_WITHOUT_NETWORK
#include "platform/curl/curl_transport.h"
#endif
#include "platform/files/install_probe.h"
#include "platform/files/posix_file_system.h"
#include "platform/music/fluidsynth_midi_player.h"
#include "platform/qt/qt_application.h"

namespace kestrum {
namespace {

class LinuxBackend : public Backend {
  public:
    LinuxBackend(int& argc, char** argv) : application_(argc, argv) {
        application_.services().setMidiPlayer(&player_);
    }

    Services& services() override { return application_.services(); }
    FileSystem& files() override { return files_; }
    HttpTransportFactory httpTransports() override {
#ifdef KESTRUM_BACKEND_WITHOUT_NETWORK
        return {};
#else
        return curlTransportFactory();
#endif
    }
    InstallLayout installLayout() override {
        return probeInstallLayout(files_.programFolder());
    }

    std::optional<std::string> environmentValue(const std::string& name) override {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    }

    int run(Form& mainForm) override {
        return application_.run(mainForm);
    }

  private:
    PosixFileSystem files_;
    QtApplication application_;
    // Declared after the application, so it is gone before the services that point to it.
    FluidSynthMidiPlayer player_;
};

}  // namespace

std::unique_ptr<Backend> makeBackend(int& argc, char** argv) {
    return std::make_unique<LinuxBackend>(argc, argv);
}

}  // namespace kestrum
