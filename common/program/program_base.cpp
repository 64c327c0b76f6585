/*
 * Holds what each program shares: services, files, its layout and its skin. The layout starts
 * portable; loadSkin and saveSkin read its settingsFolder at call time, so a layout assigned after
 * construction applies to them.
 */
#include "common/program/program_base.h"

#include "common/file_system.h"

namespace kestrum {

ProgramBase::ProgramBase(Services& services, FileSystem& files, std::string settingsFileName,
                         SkinTargets skinTargets)
    : services(services),
      files(files),
      layout(portableLayout(files.programFolder())),
      skin(std::move(settingsFileName), std::move(skinTargets)) {}

void ProgramBase::loadSkin(Form& form) {
    skin.load(form, files, layout.settingsFolder);
}

bool ProgramBase::saveSkin() const {
    return skin.save(files, layout.settingsFolder);
}

}  // namespace kestrum
