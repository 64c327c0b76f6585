// The Linux side of the install layout: looks at the program's folder on disk (can it be
// written, is there installed data beside it) and, for an installed program, makes sure the
// settings folder and the data folder exist so that their files can be written.
//
//     const InstallLayout layout = probeInstallLayout(
//         files.programFolder(), backend.environmentValue("XDG_CONFIG_HOME"),
//         backend.environmentValue("HOME"), backend.environmentValue("XDG_DATA_HOME"));
#pragma once

#include <optional>
#include <string>

#include "common/platform/install_layout.h"

namespace kestrum {

// programFolder and the environment values are paths (UTF-8).
InstallFacts probeInstallFacts(const Utf8Path& programFolder, std::optional<Utf8Path> xdgConfigHome,
                               std::optional<Utf8Path> home,
                               std::optional<Utf8Path> xdgDataHome = std::nullopt);

// installLayout() of the probed facts; an installed program's settings folder and data
// folder are created (with their parents) when missing. A folder that cannot be created is
// left to the files meant for it, whose writing then fails quietly. What killed writes left
// in the settings folder is removed (platform/files/stale_temporary_files.h).
InstallLayout probeInstallLayout(const Utf8Path& programFolder,
                                 std::optional<Utf8Path> xdgConfigHome,
                                 std::optional<Utf8Path> home,
                                 std::optional<Utf8Path> xdgDataHome = std::nullopt);

// The same with XDG_CONFIG_HOME, HOME and XDG_DATA_HOME taken from the process's environment.
InstallLayout probeInstallLayout(const Utf8Path& programFolder);

}  // namespace kestrum
