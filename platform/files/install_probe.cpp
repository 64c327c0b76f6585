/*
 * Looks at the program's folder and the given environment paths, turns those facts into an install
 * layout, and prepares the disk for it. For an installed program it creates the settings and data
 * folders. For any layout it then clears temporary files left by dead processes from the settings
 * folder. The one-argument overload only reads the three variables from the environment and passes
 * them to the explicit one.
 */
#include "platform/files/install_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/stale_temporary_files.h"

namespace kestrum {
namespace {

// Only an unset variable yields nullopt; a set one passes through unchanged, whatever it holds.
std::optional<Utf8Path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return Utf8Path(value);
}

}  // namespace

InstallFacts probeInstallFacts(const Utf8Path& programFolder, std::optional<Utf8Path> xdgConfigHome,
                               std::optional<Utf8Path> home, std::optional<Utf8Path> xdgDataHome) {
    InstallFacts facts;
    facts.programFolder = programFolder;
    // access checks the real user's permission, and any failure, a missing folder included, counts
    // as not writable.
    facts.programFolderWritable = access(programFolder.c_str(), W_OK) == 0;
    std::error_code error;
    // The error_code overload makes an unreadable or missing folder read as absent instead of
    // throwing.
    facts.sharedDataPresent = std::filesystem::is_directory(sharedDataFolder(programFolder), error);
    facts.xdgConfigHome = std::move(xdgConfigHome);
    facts.home = std::move(home);
    facts.xdgDataHome = std::move(xdgDataHome);
    return facts;
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder,
                                 std::optional<Utf8Path> xdgConfigHome,
                                 std::optional<Utf8Path> home,
                                 std::optional<Utf8Path> xdgDataHome) {
    InstallLayout layout = installLayout(probeInstallFacts(
        programFolder, std::move(xdgConfigHome), std::move(home), std::move(xdgDataHome)));
    if (layout.installed) {
        // An empty path is skipped, and a creation error is dropped, so writes into that folder
        // fail later on their own.
        for (const Utf8Path& folder : {layout.settingsFolder, layout.userDataFolder}) {
            std::error_code error;
            if (!folder.empty())
                std::filesystem::create_directories(folder, error);
        }
    }
    // This runs for a portable layout too; an empty settings folder makes it return at once.
    removeStaleTemporaryFiles(layout.settingsFolder);
    return layout;
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder) {
    return probeInstallLayout(programFolder, environmentPath("XDG_CONFIG_HOME"),
                              environmentPath("HOME"), environmentPath("XDG_DATA_HOME"));
}

}  // namespace kestrum
