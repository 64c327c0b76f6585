// Where a program keeps its settings file and finds its help file and example tables, decided
// from facts about the folder it runs from. The rules are pure so that every case can be
// tested; the backend gathers the facts (writability, environment) and passes them in.
//
// Portable (a build folder, an unzipped copy): the program's folder can be written and holds
// no installed data beside it. Settings, help file and examples are all in that folder, and
// both file dialogs start there.
//
// Installed: the program lies in <prefix>/bin next to <prefix>/share/kestrum, or its folder
// cannot be written. Settings go to $XDG_CONFIG_HOME/kestrum when that variable holds an
// absolute path, else to $HOME/.config/kestrum; the help file and the examples are read from
// <prefix>/share/kestrum when it is there (else from the program's folder); the export dialog
// starts in the home folder and the open dialog in the examples folder. An installed program
// never writes beside itself: this also holds for the superuser, for whom every folder is
// writable, which is why the installed data decides before writability does.
//
//     InstallFacts facts{programFolder, writable, isFolder(sharedDataFolder(programFolder)),
//                        env("XDG_CONFIG_HOME"), env("HOME")};
//     const InstallLayout layout = installLayout(facts);
//     // layout.settingsFolder + "/Kestrum.旬.ini"
//
// Folders are GBK texts without a trailing separator, like every path of the programs.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

struct InstallFacts {
    std::string programFolder;
    bool programFolderWritable = true;
    bool sharedDataPresent = false;  // sharedDataFolder(programFolder) is a folder
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
};

struct InstallLayout {
    bool installed = false;
    // Empty when an installed program has neither usable variable: settings are then
    // neither read nor written.
    std::string settingsFolder;
    std::string dataFolder;  // the help file and the example tables
    // Where the dialogs start; empty leaves it to the dialog (the current directory).
    std::string exportStartFolder;
    std::string openStartFolder;
};

// <parent of programFolder>/share/kestrum.
std::string sharedDataFolder(const std::string& programFolder);

InstallLayout installLayout(const InstallFacts& facts);

// Everything in the program's folder; what a platform without installed mode uses.
InstallLayout portableLayout(const std::string& programFolder);

}  // namespace kestrum
