// A fresh folder under the system's temporary folder for one test, removed afterwards with
// everything in it; the same scratch folder the tests of both builds use.
#pragma once

#include "support/scratch_folder.h"

namespace kestrum::testing {

using TemporaryFolder = ScratchFolder;

}  // namespace kestrum::testing
