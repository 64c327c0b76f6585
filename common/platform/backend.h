// Everything one platform gives a program. A backend (platform/linux with the Qt, curl,
// fluidsynth and POSIX pieces it puts together; platform/win32) implements these interfaces,
// all declared in common/ and owned by the logic:
//
//   Backend             this file: makeBackend(), the main window's message loop, the
//                       install layout, the environment, and access to the ones below
//   Services            common/form/services.h: message box, file dialogs, clipboard, opening
//                       documents, local time, modal windows, music, the user-interface thread
//   FormObserver        common/form/form.h: a view that follows a form's controls (the
//                       backend builds one per window from its WindowDefinition)
//   FileSystem          common/file_system.h: program folder, current directory, whole files
//   HttpTransport       common/http_transport.h: one complete HTTP exchange
//   MidiPlayer          common/midi_player.h: in-memory MIDI files, played in the background
//   gbkToUtf8/utf8ToGbk common/charset.h: code page 936 conversion, linked in as functions
//
// Each executable links exactly one backend (the CMake target kestrum_backend), so the choice
// of platform is made once, in the build. A program's main() reads the same everywhere:
//
//     int main(int argc, char** argv) {
//         auto backend = kestrum::makeBackend(argc, argv);
//         kestrum::tenday::TenDayProgram program(backend->services(), backend->files());
//         program.layout = backend->installLayout();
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
#include "common/path_text.h"
#include "common/platform/install_layout.h"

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

    // Where the program keeps its settings file and finds its help file and examples, and
    // where its file dialogs start (common/platform/install_layout.h). A backend without an
    // installed mode returns portableLayout(files().programFolder()).
    virtual InstallLayout installLayout() = 0;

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
