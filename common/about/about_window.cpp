/*
 * Handlers of the about window: opening it modally from the main form, setting up the window once
 * it is created, stopping its song when it is destroyed, and opening the help file. aboutWindow
 * wires the created and destroying handlers in as the window's callbacks, so the about song starts
 * and stops with the window's lifetime.
 */
#include "common/about/about_window.h"

#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/form/services.h"
#include "common/path_text.h"
#include "common/resources/embedded_data.h"

namespace kestrum {
namespace {

// Background of the usage text in kestrum_ri, whatever skin the main window wears.
constexpr Colour kDailyUsageBackground = 0x2A69FF;

}  // namespace

std::string helpFileName() {
    return gbk("Dovralin 说明.CHM");
}

void openAboutWindow(Form& mainForm, AboutVariant variant, FileSystem& files,
                     const Utf8Path& dataFolder) {
    mainForm.services().runModal(aboutWindow(variant, files, dataFolder));
}

void onAboutWindowCreated(AboutVariant variant, Form& about) {
    // Only the Daily variant recolours the usage text; TenDay keeps the skin's background.
    if (variant == AboutVariant::Daily)
        about.control(about_window::ids::usageText).setBackgroundColour(kDailyUsageBackground);
    about.services().playMidi(std::string(resources::aboutSong()));
}

void onAboutWindowDestroying(Form& about) {
    // This stops any playing MIDI, including a song the main window's music label started, whose
    // flag stays on.
    about.services().stopMidi();
}

void openHelpFile(Form& about, FileSystem& files, const Utf8Path& dataFolder) {
    about.services().openDocument(
        pathInFolder(dataFolder.empty() ? files.programFolder() : dataFolder, helpFileName()));
}

}  // namespace kestrum
