// Where the keyboard goes in a window, decided from its definition alone so that every backend
// moves the focus the same way: Tab and Shift+Tab through the window's tab order, the arrow
// keys within a group of radio buttons, and Space and Enter on a label that acts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class Control;
class Form;

// The controls Tab visits now, in order: the definition's tab order without the disabled
// controls, each group of radio buttons as its checked button (its first enabled one when
// none is checked).
std::vector<std::string> focusPositions(const Form& form);

// Whether the control takes the keyboard focus: it is one of the window's tab stops or a radio
// button of a group that is.
bool takesFocus(const Form& form, std::string_view name);

// Where Tab (backwards: Shift+Tab) moves from `current`, wrapping at the ends. From a control
// that is no position (none, or one that has no focus) Tab goes to the first position and
// Shift+Tab to the last. Empty when the window has no position at all.
std::string nextFocus(const Form& form, std::string_view current, bool backwards);

// The radio button an arrow key moves to from `radio`: the next enabled one of its group
// (backwards: the one before), wrapping; `radio` itself when it is the only one.
std::string nextRadio(const Form& form, std::string_view radio, bool backwards);

// Whether Space and Enter click the focused control: a label or hyperlink label that acts.
bool clickedByKeys(const Control& control);

}  // namespace kestrum
