// What both programs hold from start to exit besides their own records: the services and
// files of the backend they run on, their install layout (where the settings file, the help
// file and the examples are), the colour skin and the state of the music label. Each program's
// state derives from it.
//
//     struct TenDayProgram : ProgramBase {
//         TenDayProgram(Services& services, FileSystem& files)
//             : ProgramBase(services, files, gbk("Kestrum.旬.ini"), skinTargets()) {}
//         ...
//     };
//     program.loadSkin(form);   // created handler
//     program.saveSkin();       // will-be-destroyed handler
#pragma once

#include <string>

#include "common/platform/install_layout.h"
#include "common/skin/window_skin.h"

namespace kestrum {

class FileSystem;
class Form;
class Services;

struct ProgramBase {
    // The layout starts out portable (everything in the program's own folder); main() sets
    // the one the backend found.
    ProgramBase(Services& services, FileSystem& files, std::string settingsFileName,
                SkinTargets skinTargets);

    // Reads the skin number from the settings file and paints the window with it.
    void loadSkin(Form& form);
    // Writes the skin number back; a file that cannot be written keeps what it had.
    bool saveSkin() const;

    Services& services;
    FileSystem& files;
    InstallLayout layout;
    WindowSkin skin;       // skinNumber and the skin counter
    bool musicOn = false;  // the music label last started the main song
};

}  // namespace kestrum
