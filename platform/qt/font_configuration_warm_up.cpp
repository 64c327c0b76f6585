/*
 * Runs FcInit on a thread started at construction and joined at destruction.
 */
#include "platform/qt/font_configuration_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace kestrum {

FontConfigurationWarmUp::FontConfigurationWarmUp() : thread_([] { FcInit(); }) {}

FontConfigurationWarmUp::~FontConfigurationWarmUp() {
    thread_.join();
}

}  // namespace kestrum
