/*
 * Works out the focus mark for a named control. A radio button is redirected to its caption label
 * when that exists, and labels get a caption mark in their text colour. Lists and edit boxes get a
 * surrounding mark in black or white against what lies behind them, and the other kinds get none.
 */
#include "common/form/focus_mark.h"

#include "common/form/form.h"

namespace kestrum {
namespace {

// Black or white, whichever stands out more from the colour (perceived lightness).
Colour contrasting(Colour colour) {
    const int red = static_cast<int>(colour & 0xFF);
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const int blue = static_cast<int>((colour >> 16) & 0xFF);
    // Colour holds red in the low byte, and the weights sum to 1000, so 128000 is a lightness of
    // 128; white scores 255000 and gets black.
    return red * 299 + green * 587 + blue * 114 >= 128000 ? 0x000000 : 0xFFFFFF;
}

// What shows behind a control: its frame's colour, else the window's; none when neither has
// one (the system's light face colour).
std::optional<Colour> backgroundBehind(const Form& form, const Control& control) {
    const std::string& parent = control.definition().parent;
    // A frame's colour counts only when the parent is named, exists and has set one; otherwise the
    // window's colour is used, which may be unset.
    if (!parent.empty() && form.has(parent) && form.control(parent).backgroundColour())
        return form.control(parent).backgroundColour();
    return form.backgroundColour();
}

}  // namespace

std::optional<FocusMark> focusMarkOf(const Form& form, std::string_view focused) {
    if (!form.has(focused))
        return std::nullopt;
    const Control* control = &form.control(focused);
    if (control->kind() == ControlKind::RadioButton && form.has(control->definition().labelledBy))
        control = &form.control(control->definition().labelledBy);
    FocusMark mark;
    mark.control = control->name();
    switch (control->kind()) {
        case ControlKind::Label:
        case ControlKind::RadioButton:
            mark.colour = control->textColour();
            return mark;
        case ControlKind::HyperlinkLabel:
            mark.colour = kLinkColour;
            return mark;
        case ControlKind::ListView:
        case ControlKind::EditBox: {
            mark.shape = FocusMark::Shape::AroundControl;
            const std::optional<Colour> behind = backgroundBehind(form, *control);
            // With nothing set behind the control, the face is light, so the mark is black.
            mark.colour = behind ? contrasting(*behind) : 0x000000;
            return mark;
        }
        case ControlKind::Frame:
        case ControlKind::SeparatorLine:
        case ControlKind::PictureBox:
        case ControlKind::DrawingArea:
            break;
    }
    return std::nullopt;
}

}  // namespace kestrum
