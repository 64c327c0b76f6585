#include "platform/files/install_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/stale_temporary_files.h"

namespace kestrum {
namespace {

std::optional<Utf8Path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return Utf8Path(value);
}

}  // namespace

InstallFacts probeInstallFacts(const Utf8Path& programFolder, std::optional<Utf8Path> xdgConfigHome,
                               std::optional<Utf8Path> home) {
    InstallFacts facts;
    facts.programFolder = programFolder;
    facts.programFolderWritable = access(programFolder.c_str(), W_OK) == 0;
    std::error_code error;
    facts.sharedDataPresent = std::filesystem::is_directory(sharedDataFolder(programFolder), error);
    facts.xdgConfigHome = std::move(xdgConfigHome);
    facts.home = std::move(home);
    return facts;
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder,
                                 std::optional<Utf8Path> xdgConfigHome,
                                 std::optional<Utf8Path> home) {
    InstallLayout layout =
        installLayout(probeInstallFacts(programFolder, std::move(xdgConfigHome), std::move(home)));
    if (layout.installed && !layout.settingsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(layout.settingsFolder, error);
    }
    removeStaleTemporaryFiles(layout.settingsFolder);
    return layout;
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder) {
    return probeInstallLayout(programFolder, environmentPath("XDG_CONFIG_HOME"),
                              environmentPath("HOME"));
}

}  // namespace kestrum
