// The mark that shows which control has the keyboard, the same on every backend: a rectangle
// around a label's caption (a radio button's mark goes around the label that is its caption)
// in the caption's own colour, or a frame just outside a list or an edit box in the colour that
// stands out from what lies behind it. Shown once the keyboard has moved the focus, so that a
// window used with the mouse alone looks as it always did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/form/window_definition.h"

namespace kestrum {

class Form;

// Pixels at 96 DPI.
inline constexpr int kFocusMarkWidth = 2;
// AroundCaption: between the caption's text and the mark's inner edge (the mark stays inside
// the control). AroundControl: between the control and the mark's inner edge.
inline constexpr int kFocusMarkGap = 1;

// Hyperlink labels draw their captions in this colour on every backend.
inline constexpr Colour kLinkColour = 0xFF0000;  // blue

struct FocusMark {
    enum class Shape { AroundCaption, AroundControl };
    std::string control;  // the control the mark is drawn on or around
    Shape shape = Shape::AroundCaption;
    std::optional<Colour> colour;  // none: the system's text colour
};

// The mark of the focused control; none for a control that shows no mark (a frame, a picture).
std::optional<FocusMark> focusMarkOf(const Form& form, std::string_view focused);

}  // namespace kestrum
