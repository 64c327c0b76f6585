#include "platform/files/install_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/charset.h"

namespace kestrum {
namespace {

std::optional<std::string> environmentText(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return utf8ToGbk(value);
}

}  // namespace

InstallFacts probeInstallFacts(const std::string& programFolder,
                               std::optional<std::string> xdgConfigHome,
                               std::optional<std::string> home) {
    InstallFacts facts;
    facts.programFolder = programFolder;
    facts.programFolderWritable = access(gbkToUtf8(programFolder).c_str(), W_OK) == 0;
    std::error_code error;
    facts.sharedDataPresent =
        std::filesystem::is_directory(gbkToUtf8(sharedDataFolder(programFolder)), error);
    facts.xdgConfigHome = std::move(xdgConfigHome);
    facts.home = std::move(home);
    return facts;
}

InstallLayout probeInstallLayout(const std::string& programFolder,
                                 std::optional<std::string> xdgConfigHome,
                                 std::optional<std::string> home) {
    InstallLayout layout =
        installLayout(probeInstallFacts(programFolder, std::move(xdgConfigHome), std::move(home)));
    if (layout.installed && !layout.settingsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(gbkToUtf8(layout.settingsFolder), error);
    }
    return layout;
}

InstallLayout probeInstallLayout(const std::string& programFolder) {
    return probeInstallLayout(programFolder, environmentText("XDG_CONFIG_HOME"),
                              environmentText("HOME"));
}

}  // namespace kestrum
