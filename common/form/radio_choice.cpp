/*
 * Builds a handler that checks one radio button and unchecks the listed ones, copying the names so
 * the handler outlives the views it was given.
 */
#include "common/form/radio_choice.h"

#include <string>

#include "common/form/form.h"

namespace kestrum {

Handler checkRadioButton(std::string_view checked, const std::vector<std::string_view>& cleared) {
    return [checked = std::string(checked),
            cleared = std::vector<std::string>(cleared.begin(), cleared.end())](Form& form) {
        form.control(checked).setChecked(true);
        for (const std::string& name : cleared)
            form.control(name).setChecked(false);
    };
}

}  // namespace kestrum
