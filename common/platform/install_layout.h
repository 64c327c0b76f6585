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
// starts in the home folder and the open dialog in the examples folder. What the program
// records (the ten-day screener's ranking history) goes to $XDG_DATA_HOME/kestrum when that
// variable holds an absolute path, else to $HOME/.local/share/kestrum. An installed program
// never writes beside itself: this also holds for the superuser, for whom every folder is
// writable, which is why the installed data decides before writability does.
//
//     InstallFacts facts{programFolder, writable, isFolder(sharedDataFolder(programFolder)),
//                        env("XDG_CONFIG_HOME"), env("HOME")};
//     const InstallLayout layout = installLayout(facts);
//     // layout.settingsFolder + "/Kestrum.旬.ini"
//
// Folders are paths (UTF-8, common/path_text.h) without a trailing separator.
#pragma once

#include <optional>
#include <string>

#include "common/path_text.h"

namespace kestrum {

struct InstallFacts {
    Utf8Path programFolder;
    bool programFolderWritable = true;
    bool sharedDataPresent = false;  // sharedDataFolder(programFolder) is a folder
    std::optional<Utf8Path> xdgConfigHome;
    std::optional<Utf8Path> home;
    std::optional<Utf8Path> xdgDataHome = std::nullopt;
};

struct InstallLayout {
    bool installed = false;
    // Empty when an installed program has neither usable variable: settings are then
    // neither read nor written.
    Utf8Path settingsFolder;
    Utf8Path dataFolder;  // the help file and the example tables
    // Where the dialogs start; empty leaves it to the dialog (the current directory).
    Utf8Path exportStartFolder;
    Utf8Path openStartFolder;
    // Where the program keeps what it records (the ranking history): the settings file's
    // folder when portable, the user's data folder when installed. Empty: nothing is kept.
    Utf8Path userDataFolder = {};
};

// <parent of programFolder>/share/kestrum.
Utf8Path sharedDataFolder(const Utf8Path& programFolder);

InstallLayout installLayout(const InstallFacts& facts);

// Everything in the program's folder; what a platform without installed mode uses.
InstallLayout portableLayout(const Utf8Path& programFolder);

}  // namespace kestrum
