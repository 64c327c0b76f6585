/*
 * Keeps a main window's skin number between runs. load finds the settings file in the given
 * folder, reads the number, pulls it into the range of skins that exist, gives the counter its
 * range and paints the window. step then moves through that counter and repaints. save writes the
 * number back only when it differs from the one load read, so load has to run first.
 */
#include "common/skin/window_skin.h"

#include "common/charset.h"
#include "common/file_system.h"
#include "common/number_text.h"
#include "common/path_text.h"
#include "common/settings/settings_file.h"

namespace kestrum {
namespace {

std::string settingsSection() {
    return gbk("设置");
}

std::string skinKey() {
    return gbk("颜色");
}

constexpr std::int32_t kSkinCount = 2;

}  // namespace

Utf8Path settingsPath(Utf8Path folder, const std::string& fileName) {
    // An empty folder gives an empty path, which load reads as a missing file and save reports as
    // false.
    if (folder.empty())
        return {};
    return pathInFolder(std::move(folder), fileName);
}

WindowSkin::WindowSkin(std::string fileName, SkinTargets targets)
    : fileName_(std::move(fileName)), targets_(std::move(targets)) {}

void WindowSkin::load(Form& form, FileSystem& files, const Utf8Path& folder) {
    const Utf8Path path = settingsPath(folder, fileName_);
    const std::string stored =
        path.empty() ? std::string() : SettingsFile(files, path).read(settingsSection(), skinKey());
    // A stored "2" keeps skin 2, while "0" or "3" is set back to 1 by the check below.
    skinNumber_ = stored.empty() ? 1 : textToInt32(stored);
    // Only skins 1 and 2 have colours: any other number would paint the window all black.
    if (skinNumber_ < 1 || skinNumber_ > kSkinCount)
        skinNumber_ = 1;
    // save compares against this to tell whether this run changed the skin.
    loadedNumber_ = skinNumber_;
    // The counter starts at the number just painted, so the first step moves on from it.
    counter_.setRange(kSkinCount, skinNumber_);
    applySkin(form, targets_, skinNumber_);
}

void WindowSkin::step(Form& form) {
    skinNumber_ = counter_.step(true);
    applySkin(form, targets_, skinNumber_);
}

bool WindowSkin::save(FileSystem& files, const Utf8Path& folder) const {
    // Returns true even for an empty folder, since there is nothing to write.
    if (!changed())
        return true;
    const Utf8Path path = settingsPath(folder, fileName_);
    if (path.empty())
        return false;
    SettingsFile settings(files, path);
    return settings.write(settingsSection(), skinKey(), int32ToText(skinNumber_));
}

}  // namespace kestrum
