// Everything one platform gives a program: its services, its files and folders, its HTTP
// transport, its environment and the message loop of the main window. A backend library
// (platform/qt with its Linux companions, platform/win32) defines makeBackend(); each
// executable links exactly one, so the choice of platform is made once, in the build.
//
// A program's main() reads like this on every platform:
//
//     int main(int argc, char** argv) {
//         auto backend = kestrum::makeBackend(argc, argv);
//         kestrum::tenday::TenDayProgram program(*backend);
//         kestrum::Form form(kestrum::tenday::mainWindow(program), backend->services());
//         return backend->run(form);
//     }
//
// Texts are GBK, like everywhere in the programs; paths are UTF-8 (common/path_text.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/http_transport.h"

namespace kestrum {

class FileSystem;
class Form;
class Services;

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Services& services() = 0;
    virtual FileSystem& files() = 0;

    // A fresh transport for each request object; an empty factory means no network.
    virtual HttpTransportFactory httpTransports() = 0;

    // The folder that keeps the program's settings file, a path without a trailing separator:
    // the program's own folder, or the user's configuration folder when an installed
    // program's folder cannot be written.
    virtual std::string settingsFolder() = 0;

    // A variable of the process's environment, or nothing when it is not set.
    virtual std::optional<std::string> environmentValue(const std::string& name) = 0;

    // Builds the main window from the form's definition, shows it, runs its created handler
    // before any input, then the message loop until the window is closed; its will-be-destroyed
    // handler runs while its controls still exist. Returns the process's exit code.
    virtual int run(Form& mainForm) = 0;
};

// Defined by the backend library the executable links.
std::unique_ptr<Backend> makeBackend(int& argc, char** argv);

}  // namespace kestrum
