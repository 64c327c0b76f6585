/*
 * Turns gathered facts into an InstallLayout for Linux or Windows, each rule writing its own
 * separator whatever the build. Both rules first ask runsInstalled; a portable answer puts every
 * folder in the program folder. An installed answer builds the settings and user-data folders from
 * the user's variables or known folders through joined, which strips trailing separators with
 * withoutTrailingSeparators before appending. A folder whose source is missing or not absolute
 * stays empty.
 */
#include "common/platform/install_layout.h"

namespace kestrum {
namespace {

constexpr char kLinuxSeparator = '/';
constexpr char kWindowsSeparator = '\\';

// Trailing separators go, but a root folder keeps its own ("/", "C:\").
Utf8Path withoutTrailingSeparators(Utf8Path folder, char separator) {
    const std::size_t keep =
        separator == kWindowsSeparator && folder.size() >= 2 && folder[1] == ':' ? 3 : 1;
    while (folder.size() > keep && folder.back() == separator)
        folder.pop_back();
    return folder;
}

Utf8Path joined(const Utf8Path& folder, const std::string& name, char separator) {
    Utf8Path path = withoutTrailingSeparators(folder, separator);
    // After stripping, only a root still ends with the separator, so "/" joined with "x" gives
    // "/x" without doubling it.
    if (path.empty() || path.back() != separator)
        path += separator;
    return path + name;
}

Utf8Path parentFolder(const Utf8Path& folder, char separator) {
    const Utf8Path path = withoutTrailingSeparators(folder, separator);
    const std::size_t last = path.rfind(separator);
    if (last == Utf8Path::npos)
        return {};
    // "/opt/k/bin/" gives "/opt/k"; a folder directly under the root gives the lone separator, and
    // one with no separator gives empty.
    return last == 0 ? Utf8Path(1, separator) : path.substr(0, last);
}

bool isAbsoluteLinuxPath(const std::optional<Utf8Path>& path) {
    // Unset, empty or relative values all count as missing.
    return path && !path->empty() && path->front() == kLinuxSeparator;
}

// "C:\..." or a network share "\\server\share".
bool isAbsoluteWindowsPath(const Utf8Path& path) {
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && path[2] == kWindowsSeparator;
    const bool share =
        path.size() >= 3 && path[0] == kWindowsSeparator && path[1] == kWindowsSeparator;
    return drive || share;
}

// The rule every platform shares.
bool runsInstalled(bool installMarkPresent, bool programFolderWritable) {
    return installMarkPresent || !programFolderWritable;
}

// <variable>/kestrum when the variable holds an absolute path, else <home>/<inHome>/kestrum.
Utf8Path xdgFolder(const std::optional<Utf8Path>& variable, const std::optional<Utf8Path>& home,
                   const std::string& inHome) {
    if (isAbsoluteLinuxPath(variable))
        return joined(*variable, "kestrum", kLinuxSeparator);
    if (isAbsoluteLinuxPath(home))
        return joined(joined(*home, inHome, kLinuxSeparator), "kestrum", kLinuxSeparator);
    return {};
}

Utf8Path kestrumFolderIn(const Utf8Path& knownFolder) {
    if (!isAbsoluteWindowsPath(knownFolder))
        return {};
    return joined(knownFolder, "Kestrum", kWindowsSeparator);
}

}  // namespace

Utf8Path sharedDataFolder(const Utf8Path& programFolder) {
    // Example: "/usr/bin" gives "/usr/share/kestrum".
    return joined(joined(parentFolder(programFolder, kLinuxSeparator), "share", kLinuxSeparator),
                  "kestrum", kLinuxSeparator);
}

InstallLayout portableLayout(const Utf8Path& programFolder) {
    InstallLayout layout;
    layout.settingsFolder = programFolder;
    layout.dataFolder = programFolder;
    layout.exportStartFolder = programFolder;
    layout.openStartFolder = programFolder;
    layout.userDataFolder = programFolder;
    return layout;
}

InstallLayout installLayout(const InstallFacts& facts) {
    if (!runsInstalled(facts.sharedDataPresent, facts.programFolderWritable))
        return portableLayout(facts.programFolder);
    InstallLayout layout;
    layout.installed = true;
    layout.settingsFolder = xdgFolder(facts.xdgConfigHome, facts.home, ".config");
    layout.userDataFolder = xdgFolder(facts.xdgDataHome, facts.home, ".local/share");
    layout.dataFolder =
        facts.sharedDataPresent ? sharedDataFolder(facts.programFolder) : facts.programFolder;
    // HOME loses its trailing separators to match the layout's folder form; a missing or relative
    // HOME leaves the start folder to the dialog.
    layout.exportStartFolder = isAbsoluteLinuxPath(facts.home)
                                   ? withoutTrailingSeparators(*facts.home, kLinuxSeparator)
                                   : Utf8Path();
    layout.openStartFolder = layout.dataFolder;
    return layout;
}

InstallLayout windowsInstallLayout(const WindowsInstallFacts& facts) {
    if (!runsInstalled(facts.installMarkPresent, facts.programFolderWritable))
        return portableLayout(facts.programFolder);
    InstallLayout layout;
    layout.installed = true;
    // Empty when the known folder is missing or is neither a drive nor a share path.
    layout.settingsFolder = kestrumFolderIn(facts.roamingAppData);
    layout.userDataFolder = kestrumFolderIn(facts.localAppData);
    layout.dataFolder = facts.programFolder;
    layout.exportStartFolder = isAbsoluteWindowsPath(facts.documents)
                                   ? withoutTrailingSeparators(facts.documents, kWindowsSeparator)
                                   : Utf8Path();
    layout.openStartFolder = layout.dataFolder;
    return layout;
}

}  // namespace kestrum
