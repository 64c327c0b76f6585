#include "platform/files/install_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

namespace {

// The layout of the facts; an installed program's settings folder is made when missing.
InstallLayout layoutOf(const InstallFacts& facts) {
    InstallLayout layout = installLayout(facts);
    if (layout.installed && !layout.settingsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(layout.settingsFolder, error);
    }
    return layout;
}

}  // namespace

InstallLayout probeInstallLayout(const Utf8Path& programFolder,
                                 std::optional<Utf8Path> xdgConfigHome,
                                 std::optional<Utf8Path> home) {
    return layoutOf(probeInstallFacts(programFolder, std::move(xdgConfigHome), std::move(home)));
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder) {
    InstallFacts facts = probeInstallFacts(programFolder, environmentPath("XDG_CONFIG_HOME"),
                                           environmentPath("HOME"));
    facts.xdgDataHome = environmentPath("XDG_DATA_HOME");
    return layoutOf(facts);
}

}  // namespace kestrum
