// The handler of a label that stands as the caption of a radio button: checks that button,
// then clears the others of its group, in the order given.
#pragma once

#include <string_view>
#include <vector>

#include "common/form/window_definition.h"

namespace kestrum {

// The names are copied into the handler.
Handler checkRadioButton(std::string_view checked, const std::vector<std::string_view>& cleared);

}  // namespace kestrum
