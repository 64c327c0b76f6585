#include "common/platform/install_layout.h"

#include "common/path_text.h"

namespace kestrum {
namespace {

Utf8Path withoutTrailingSeparators(Utf8Path folder) {
    while (folder.size() > 1 && folder.back() == kPathSeparator)
        folder.pop_back();
    return folder;
}

Utf8Path joined(const Utf8Path& folder, const std::string& name) {
    Utf8Path path = withoutTrailingSeparators(folder);
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    return path + name;
}

bool isAbsolute(const std::optional<Utf8Path>& path) {
    return path && !path->empty() && path->front() == kPathSeparator;
}

Utf8Path configFolder(const InstallFacts& facts) {
    if (isAbsolute(facts.xdgConfigHome))
        return joined(*facts.xdgConfigHome, "kestrum");
    if (isAbsolute(facts.home))
        return joined(joined(*facts.home, ".config"), "kestrum");
    return {};
}

Utf8Path userDataFolder(const InstallFacts& facts) {
    if (isAbsolute(facts.xdgDataHome))
        return joined(*facts.xdgDataHome, "kestrum");
    if (isAbsolute(facts.home))
        return joined(joined(joined(*facts.home, ".local"), "share"), "kestrum");
    return {};
}

}  // namespace

Utf8Path sharedDataFolder(const Utf8Path& programFolder) {
    return joined(joined(folderOfPath(withoutTrailingSeparators(programFolder)), "share"),
                  "kestrum");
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
    if (facts.programFolderWritable && !facts.sharedDataPresent)
        return portableLayout(facts.programFolder);
    InstallLayout layout;
    layout.installed = true;
    layout.settingsFolder = configFolder(facts);
    layout.dataFolder =
        facts.sharedDataPresent ? sharedDataFolder(facts.programFolder) : facts.programFolder;
    layout.exportStartFolder =
        isAbsolute(facts.home) ? withoutTrailingSeparators(*facts.home) : Utf8Path();
    layout.openStartFolder = layout.dataFolder;
    layout.userDataFolder = userDataFolder(facts);
    return layout;
}

}  // namespace kestrum
