// Where a program keeps its settings file and its own data, and finds its help file and
// example tables, decided from facts about the folder it runs from. The rules are pure so
// that every case can be tested; the backend gathers the facts (writability, marks of an
// installation, the user's folders) and passes them in.
//
// The same rule on every platform: a program runs installed when its folder carries the
// mark of an installation or cannot be written; otherwise it is portable. The mark decides
// before writability does, because an installed program never writes beside itself, even
// when run by the superuser or an administrator, for whom its folder is writable.
//
// Portable (a build folder, an unzipped copy): settings, data, help file and examples are
// all in the program's folder, and both file dialogs start there.
//
// Installed on Linux (installLayout): the mark is <prefix>/share/kestrum beside the program's
// <prefix>/bin. Settings go to $XDG_CONFIG_HOME/kestrum when that variable holds an absolute
// path, else to $HOME/.config/kestrum; the program's own data to $XDG_DATA_HOME/kestrum, else
// $HOME/.local/share/kestrum; the help file and the examples are read from
// <prefix>/share/kestrum when it is there (else from the program's folder); the export
// dialog starts in the home folder and the open dialog in the examples folder.
//
// Installed on Windows (windowsInstallLayout): the mark is the file the setup program leaves
// in the program's folder (kInstallMarkFileName). Settings go to <roaming AppData>\Kestrum,
// the program's own data to <local AppData>\Kestrum; the help file and the examples stay in
// the program's folder, where the open dialog starts; the export dialog starts in Documents.
//
//     InstallFacts facts{programFolder, writable, isFolder(sharedDataFolder(programFolder)),
//                        env("XDG_CONFIG_HOME"), env("HOME"), env("XDG_DATA_HOME")};
//     const InstallLayout layout = installLayout(facts);
//     // layout.settingsFolder + "/Kestrum.旬.ini"
//
// Folders are paths (UTF-8, common/path_text.h) without a trailing separator. Each platform's
// rule writes its own separator, whatever the build, so that both can be tested anywhere.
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
    std::optional<Utf8Path> xdgDataHome;
};

// The name of the file the Windows setup program puts into the folder it installs to.
inline constexpr const char* kInstallMarkFileName = "Kestrum.installed";

struct WindowsInstallFacts {
    Utf8Path programFolder;
    bool programFolderWritable = true;
    bool installMarkPresent = false;  // kInstallMarkFileName is in programFolder
    // The user's known folders, empty when the system did not tell them.
    Utf8Path roamingAppData;
    Utf8Path localAppData;
    Utf8Path documents;
};

struct InstallLayout {
    bool installed = false;
    // Empty when an installed program has nowhere to keep settings (no usable variable or
    // known folder): settings are then neither read nor written.
    Utf8Path settingsFolder;
    Utf8Path dataFolder;  // the help file and the example tables, shipped with the programs
    // Where the dialogs start; empty leaves it to the dialog (the current directory).
    Utf8Path exportStartFolder;
    Utf8Path openStartFolder;
    // Where a program keeps data it makes itself (files larger or more private than its
    // settings). Empty, like settingsFolder, when there is nowhere. Not created by the rules;
    // the backends' probes create it for an installed program, as they do the settings folder.
    Utf8Path userDataFolder;
};

// <parent of programFolder>/share/kestrum.
Utf8Path sharedDataFolder(const Utf8Path& programFolder);

InstallLayout installLayout(const InstallFacts& facts);
InstallLayout windowsInstallLayout(const WindowsInstallFacts& facts);

// Everything in the program's folder; what a platform without installed mode uses.
InstallLayout portableLayout(const Utf8Path& programFolder);

}  // namespace kestrum
