#include "common/form/keyboard_focus.h"

#include <algorithm>

#include "common/form/form.h"

namespace kestrum {
namespace {

bool inSameGroup(const Control& radio, const Control& other) {
    return other.kind() == ControlKind::RadioButton &&
           other.definition().parent == radio.definition().parent;
}

// The radio buttons of the group `radio` belongs to, in the order the window defines them.
std::vector<const Control*> groupOf(const Form& form, const Control& radio) {
    std::vector<const Control*> group;
    for (const Control& other : form.controls()) {
        if (inSameGroup(radio, other))
            group.push_back(&other);
    }
    return group;
}

// The group's tab stop: the checked button, else the first enabled one; null when all are
// disabled.
const Control* groupStop(const Form& form, const Control& radio) {
    const std::vector<const Control*> group = groupOf(form, radio);
    for (const Control* member : group) {
        if (member->isChecked() && member->isEnabled())
            return member;
    }
    for (const Control* member : group) {
        if (member->isEnabled())
            return member;
    }
    return nullptr;
}

// The tab-order entry `name` stands under: itself, or the entry of its radio group.
std::string entryOf(const Form& form, std::string_view name) {
    const std::vector<std::string>& order = form.definition().tabOrder;
    if (std::find(order.begin(), order.end(), name) != order.end())
        return std::string(name);
    if (!form.has(name) || form.control(name).kind() != ControlKind::RadioButton)
        return {};
    const Control& radio = form.control(name);
    for (const std::string& entry : order) {
        if (form.has(entry) && inSameGroup(radio, form.control(entry)))
            return entry;
    }
    return {};
}

// The position a tab-order entry gives now; empty when it gives none (a disabled control).
std::string positionOf(const Form& form, const std::string& entry) {
    if (!form.has(entry))
        return {};
    const Control& control = form.control(entry);
    if (control.kind() == ControlKind::RadioButton) {
        const Control* stop = groupStop(form, control);
        return stop ? stop->name() : std::string();
    }
    return control.isEnabled() ? entry : std::string();
}

}  // namespace

std::vector<std::string> focusPositions(const Form& form) {
    std::vector<std::string> positions;
    for (const std::string& entry : form.definition().tabOrder) {
        std::string position = positionOf(form, entry);
        if (!position.empty())
            positions.push_back(std::move(position));
    }
    return positions;
}

bool takesFocus(const Form& form, std::string_view name) {
    return !entryOf(form, name).empty();
}

std::string nextFocus(const Form& form, std::string_view current, bool backwards) {
    const std::vector<std::string>& order = form.definition().tabOrder;
    // From where `current` stands in the whole order, disabled entries included, so that Tab
    // from a control that has just been disabled still goes on from there.
    const auto at = std::find(order.begin(), order.end(), entryOf(form, current));
    if (at == order.end()) {
        const std::vector<std::string> positions = focusPositions(form);
        if (positions.empty())
            return {};
        return backwards ? positions.back() : positions.front();
    }
    const std::size_t count = order.size();
    std::size_t index = static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 0; step < count; ++step) {
        index = (index + (backwards ? count - 1 : 1)) % count;
        std::string position = positionOf(form, order[index]);
        if (!position.empty())
            return position;
    }
    return {};
}

std::string nextRadio(const Form& form, std::string_view radio, bool backwards) {
    const Control& from = form.control(radio);
    const std::vector<const Control*> group = groupOf(form, from);
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t start = std::find(group.begin(), group.end(), &from) - group.begin();
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        const std::ptrdiff_t index = (start + (backwards ? count - step : step)) % count;
        if (group[static_cast<std::size_t>(index)]->isEnabled())
            return group[static_cast<std::size_t>(index)]->name();
    }
    return std::string(radio);
}

bool clickedByKeys(const Control& control) {
    const ControlDefinition& definition = control.definition();
    if (control.kind() != ControlKind::Label && control.kind() != ControlKind::HyperlinkLabel)
        return false;
    return definition.onLeftPressed || definition.onLeftReleased ||
           (control.kind() == ControlKind::HyperlinkLabel && !definition.linkTarget.empty());
}

}  // namespace kestrum
