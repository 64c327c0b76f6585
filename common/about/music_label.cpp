/*
 * Switches the main song on and off from one label. The caller-owned musicOn flag picks the branch
 * and is flipped only here, so it must persist between clicks for the next click to do the
 * opposite.
 */
#include "common/about/music_label.h"

#include "common/charset.h"
#include "common/form/form.h"
#include "common/form/services.h"
#include "common/resources/embedded_data.h"

namespace kestrum {

void toggleMusic(bool& musicOn, Form& form, std::string_view labelName) {
    Services& services = form.services();
    Control& label = form.control(labelName);
    if (!musicOn) {
        services.playMidi(std::string(resources::mainSong()));
        musicOn = true;
        label.setCaption(gbk("★Maelis翻倍啦☆"));
    } else {
        services.stopMidi();
        musicOn = false;
        label.setCaption({});
    }
}

}  // namespace kestrum
