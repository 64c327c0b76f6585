// Clearing a folder of the files that killed writes left behind (common/platform/
// temporary_file_name.h): each one whose process no longer runs is removed. Files of a
// process that runs, this one included, or that this user may not look at, and everything
// else in the folder are left alone.
#pragma once

#include "common/path_text.h"

namespace kestrum::win32 {

void removeStaleTemporaryFiles(const Utf8Path& folder);

}  // namespace kestrum::win32
