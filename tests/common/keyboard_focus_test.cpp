/*
 * Tests keyboard focus on a form built from tabbedWindow. The tab stops are the tab order, with a
 * whole radio group as one stop that lands on its checked button, or on its first enabled button
 * when the checked one is disabled. Tab and Shift+Tab wrap around the stops and skip disabled
 * controls, arrows move around a radio group, and only labels with a click action or a link are
 * clicked by Space and Enter. Disabling a control removes it from each of these.
 */
#include "common/form/keyboard_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

// A label, a group of three radio buttons (the middle one checked), a second label, a list and
// an edit box in the tab order; a heading and a picture outside it.
WindowDefinition tabbedWindow() {
    WindowDefinition window;
    window.width = 400;
    window.height = 300;
    // The controls land at indexes 0 open, 1 heading, 2 range, 3 below, 4 between, 5 above, then
    // compute, list, edit, picture.
    auto& c = window.controls;
    c.push_back(makeControl(ControlKind::Label, "open", 0, 0, 80, 30, gbk("资金流向")));
    // A do-nothing handler is enough for "open" to count as a label that acts; "compute" gets a
    // release handler instead, and both kinds count.
    c.back().onLeftPressed = [](Form&) {};
    c.push_back(makeControl(ControlKind::Label, "heading", 0, 40, 80, 30, gbk("代码")));
    c.push_back(makeControl(ControlKind::Frame, "range", 0, 80, 300, 40));
    // The last argument puts each button in the "range" frame, which makes the three one group.
    for (const char* name : {"below", "between", "above"})
        c.push_back(makeControl(ControlKind::RadioButton, name, 0, 8, 24, 32, {}, "range"));
    // Index 4 is "between", the checked button, which is why the tab order names it for the group.
    c[4].checked = true;
    c.push_back(makeControl(ControlKind::Label, "compute", 0, 130, 80, 30, gbk("计算")));
    c.back().onLeftReleased = [](Form&) {};
    c.push_back(makeControl(ControlKind::ListView, "list", 100, 0, 200, 100));
    c.push_back(makeControl(ControlKind::EditBox, "edit", 100, 110, 200, 100));
    c.push_back(makeControl(ControlKind::PictureBox, "picture", 300, 0, 50, 50));
    window.tabOrder = {"open", "between", "compute", "list", "edit"};
    return window;
}

// The services member is declared before the form because members are built in declaration order
// and the form is given services when it is built.
class KeyboardFocus : public ::testing::Test {
  protected:
    ScriptedServices services;
    Form form{tabbedWindow(), services};
};

// Any button of the group stands for the whole group: from "above" a forward Tab goes on to
// "compute". From no focus, or from a control outside the order such as "heading", a forward Tab
// goes to the first stop and a backward one to the last.
TEST_F(KeyboardFocus, TabVisitsTheOrderAndLandsOnTheCheckedRadioOfAGroup) {
    EXPECT_EQ(focusPositions(form),
              (std::vector<std::string>{"open", "between", "compute", "list", "edit"}));
    struct Case {
        const char* from;
        bool backwards;
        const char* to;
    };
    const Case cases[] = {
        {"open", false, "between"},  {"between", false, "compute"},
        {"edit", false, "open"},  // round from the end
        {"open", true, "edit"},      {"compute", true, "between"},
        {"above", false, "compute"},  // from any button of the group
        {"below", true, "open"},      // and back
        {"", false, "open"},          // from nowhere: the first
        {"", true, "edit"},           // or the last
        {"heading", false, "open"},   // from a control that takes no focus
        {"picture", true, "edit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextFocus(form, c.from, c.backwards), c.to)
            << "from '" << c.from << "'" << (c.backwards ? " backwards" : "");
}

// Pressing "above" moves the check, so the group's stop moves with it.
TEST_F(KeyboardFocus, ChecksAndDisabledControlsMoveTheStops) {
    form.press("above");
    EXPECT_EQ(nextFocus(form, "open", false), "above");

    // Disabled: skipped, and Tab from it (it had the focus when it was disabled) goes on.
    form.control("compute").setEnabled(false);
    EXPECT_EQ(nextFocus(form, "above", false), "list");
    EXPECT_EQ(nextFocus(form, "compute", false), "list");
    EXPECT_EQ(nextFocus(form, "compute", true), "above");

    // A disabled checked button hands the group's stop to the first enabled one.
    form.control("above").setEnabled(false);
    // "above" is still checked but disabled, so the stop falls to "below", the first enabled
    // button. With every button disabled the group drops out of the stops entirely.
    EXPECT_EQ(nextFocus(form, "open", false), "below");
    for (const char* radio : {"below", "between"})
        form.control(radio).setEnabled(false);
    EXPECT_EQ(focusPositions(form), (std::vector<std::string>{"open", "list", "edit"}));

    for (const char* name : {"open", "list", "edit"})
        form.control(name).setEnabled(false);
    // With nothing left enabled, Tab from anywhere gives the empty name.
    EXPECT_EQ(nextFocus(form, "open", false), "");
    EXPECT_EQ(nextFocus(form, "", false), "");
}

// All three buttons take focus although only "between" is named in the tab order; a frame, a label
// outside the order, a picture, an empty name and an unknown name do not.
TEST_F(KeyboardFocus, OnlyTheOrderAndItsGroupsTakeFocus) {
    for (const char* name : {"open", "below", "between", "above", "list", "edit"})
        EXPECT_TRUE(takesFocus(form, name)) << name;
    for (const char* name : {"heading", "range", "picture", "", "missing"})
        EXPECT_FALSE(takesFocus(form, name)) << name;
}

// Arrows wrap within the group ("above" forwards to "below") and skip disabled buttons, and when
// only one enabled button is left an arrow stays on it.
TEST_F(KeyboardFocus, ArrowsGoRoundTheGroupPastDisabledButtons) {
    EXPECT_EQ(nextRadio(form, "between", false), "above");
    EXPECT_EQ(nextRadio(form, "above", false), "below");
    EXPECT_EQ(nextRadio(form, "below", true), "above");
    form.control("above").setEnabled(false);
    EXPECT_EQ(nextRadio(form, "between", false), "below");
    form.control("below").setEnabled(false);
    EXPECT_EQ(nextRadio(form, "between", true), "between") << "the only one left";
}

// Two hyperlink labels are added: the one with a link target is clicked by keys and the one
// without is not, just as plain labels count only with a click handler. Radio buttons, lists and
// edit boxes are never clicked this way.
TEST_F(KeyboardFocus, SpaceAndEnterClickOnlyLabelsThatAct) {
    WindowDefinition window = tabbedWindow();
    window.controls.push_back(makeControl(ControlKind::HyperlinkLabel, "link", 0, 0, 80, 30));
    window.controls.back().linkTarget = "https://example.invalid/";
    window.controls.push_back(makeControl(ControlKind::HyperlinkLabel, "plain", 0, 0, 80, 30));
    Form withLinks(window, services);
    struct Case {
        const char* name;
        bool clicked;
    };
    const Case cases[] = {{"open", true},   {"compute", true}, {"link", true},  {"heading", false},
                          {"plain", false}, {"below", false},  {"list", false}, {"edit", false}};
    for (const Case& c : cases)
        EXPECT_EQ(clickedByKeys(withLinks.control(c.name)), c.clicked) << c.name;
}

}  // namespace
}  // namespace kestrum
