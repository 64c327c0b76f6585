// A main window's skin: the skin number in use, its counter, and the settings file that
// keeps the number between runs (section "设置", key "颜色").
#pragma once

#include <cstdint>
#include <string>

#include "common/path_text.h"
#include "common/skin/apply_skin.h"
#include "common/skin/skin_counter.h"

namespace kestrum {

class FileSystem;
class Form;

// The folder, ended by the path separator, followed by the GBK file name in its path form;
// empty for an empty folder, which means there is nowhere to keep settings.
Utf8Path settingsPath(Utf8Path folder, const std::string& fileName);

class WindowSkin {
  public:
    // fileName is GBK ("Kestrum.旬.ini"); targets name the window's controls.
    WindowSkin(std::string fileName, SkinTargets targets);

    // Start-up, in the main window's created handler: reads the number (missing gives 1,
    // other texts read as an integer, a number without a skin gives 1), gives the counter its
    // range and paints the window. An empty folder reads as a missing file.
    void load(Form& form, FileSystem& files, const Utf8Path& folder);
    // The star label: the counter's next number, painted.
    void step(Form& form);
    // Shut-down, in the will-be-destroyed handler: writes the number back when it differs
    // from the one read at start. A run that leaves the skin as it found it writes nothing,
    // so that it cannot undo what another copy of the program saved meanwhile. False when
    // the file could not be written or the folder is empty; nothing else happens then.
    bool save(FileSystem& files, const Utf8Path& folder) const;

    // The skin in use is not the one read at start.
    bool changed() const { return skinNumber_ != loadedNumber_; }
    std::int32_t skinNumber() const { return skinNumber_; }
    const SkinCounter& counter() const { return counter_; }
    const SkinTargets& targets() const { return targets_; }

  private:
    std::string fileName_;
    SkinTargets targets_;
    std::int32_t skinNumber_ = 0;
    std::int32_t loadedNumber_ = 0;
    SkinCounter counter_;
};

}  // namespace kestrum
