/*
 * Derives what screen readers and tooltips report for a control from its definition and the
 * window's accelerator list. accessibleRole falls back on the control's kind, and accessibleName
 * falls back on a labelling control or the caption. shownToolTip appends every key that clicks the
 * control, or whose accelerator lists the control to show it on.
 */
#include "common/form/control_description.h"

#include "common/form/form.h"

namespace kestrum {

std::string keyText(Key key) {
    switch (key) {
        case Key::F1:
            return "F1";
        case Key::F5:
            return "F5";
        case Key::F9:
            return "F9";
        case Key::Escape:
            return "Esc";
        case Key::CtrlO:
            return "Ctrl+O";
        case Key::CtrlS:
            return "Ctrl+S";
        case Key::CtrlV:
            return "Ctrl+V";
    }
    // A key without a case here is written as the empty text.
    return {};
}

AccessibleRole accessibleRole(const ControlDefinition& definition) {
    if (definition.role != AccessibleRole::Automatic)
        return definition.role;
    switch (definition.kind) {
        case ControlKind::Label:
            return AccessibleRole::StaticText;
        case ControlKind::HyperlinkLabel:
            return AccessibleRole::Link;
        case ControlKind::RadioButton:
            return AccessibleRole::RadioButton;
        case ControlKind::Frame:
            return AccessibleRole::Grouping;
        case ControlKind::SeparatorLine:
            return AccessibleRole::Separator;
        case ControlKind::EditBox:
            return AccessibleRole::EditBox;
        case ControlKind::ListView:
            return AccessibleRole::List;
        case ControlKind::PictureBox:
        case ControlKind::DrawingArea:  // a chart: read by the texts beside it
            return AccessibleRole::Picture;
    }
    // Reached for a kind outside the switch.
    return AccessibleRole::StaticText;
}

std::string accessibleName(const Form& form, const Control& control) {
    const ControlDefinition& definition = control.definition();
    if (!definition.accessibleName.empty())
        return definition.accessibleName;
    // A labelledBy that names no control of the form is ignored rather than looked up.
    if (!definition.labelledBy.empty() && form.has(definition.labelledBy))
        return form.control(definition.labelledBy).caption();
    return control.caption();
}

std::vector<Key> keysClicking(const Form& form, std::string_view name) {
    std::vector<Key> keys;
    for (const Accelerator& accelerator : form.definition().accelerators) {
        if (accelerator.clicks == name)
            keys.push_back(accelerator.key);
    }
    return keys;
}

std::string shownToolTip(const Form& form, const Control& control) {
    std::string keys;
    for (const Accelerator& accelerator : form.definition().accelerators) {
        std::string entry;
        // A key that clicks the control is shown bare, without the accelerator's action.
        if (accelerator.clicks == control.name()) {
            entry = keyText(accelerator.key);
        } else {
            for (const std::string& shownOn : accelerator.shownOn) {
                // Listing the control more than once gives the same entry, not a repeat.
                if (shownOn == control.name())
                    entry = accelerator.action.empty()
                                ? keyText(accelerator.key)
                                : accelerator.action + " " + keyText(accelerator.key);
            }
        }
        if (entry.empty())
            continue;
        if (!keys.empty())
            keys += ", ";
        keys += entry;
    }
    if (keys.empty())
        return control.toolTip();
    // The fallbacks use the defined caption, not the current one, unlike accessibleName. For
    // example, no tooltip, caption "Save" and one key CtrlS clicking it give "Save (Ctrl+S)".
    std::string base = control.toolTip();
    if (base.empty())
        base = control.definition().caption;
    if (base.empty())
        base = control.definition().accessibleName;
    return base.empty() ? keys : base + " (" + keys + ")";
}

}  // namespace kestrum
