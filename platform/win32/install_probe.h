// The Windows side of the install layout: looks at the program's folder (the setup program's
// mark, whether it can be written) and asks the system for the user's known folders; for an
// installed program it makes sure the settings folder and the data folder exist.
//
//     program.layout = win32::probeInstallLayout(files.programFolder());
#pragma once

#include "common/platform/install_layout.h"

namespace kestrum::win32 {

// Writability is tried only in an unmarked folder (a file is made there and is gone when
// it is closed): a marked folder is installed whatever it allows, and is never written to.
WindowsInstallFacts probeInstallFacts(const Utf8Path& programFolder);

// windowsInstallLayout() of the probed facts. An installed program's settings folder and
// data folder are created when missing; a folder that cannot be created is left to the files
// meant for it, whose writing then fails quietly. What killed writes left in the settings
// folder is removed (platform/win32/stale_temporary_files.h).
InstallLayout probeInstallLayout(const Utf8Path& programFolder);

}  // namespace kestrum::win32
