/*
 * Checks focusMarkOf, which tells a form's view where a focused control's mark goes, its shape and
 * its colour. Controls with a caption get a mark around the caption, and a radio button with
 * labelledBy moves the mark onto its label. Lists and edit boxes get a mark around the whole
 * control, drawn in a colour set against the window background. Between checks the background and
 * text colours are changed on the Form, which shows the mark is worked out from the form's current
 * state each time.
 */
#include "common/form/focus_mark.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/form/form.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

// "below label" and both radio buttons have "range" as their parent.
WindowDefinition markedWindow() {
    WindowDefinition window;
    window.width = 400;
    window.height = 300;
    auto& c = window.controls;
    c.push_back(makeControl(ControlKind::Label, "compute", 0, 0, 80, 30, gbk("计算")));
    c.push_back(makeControl(ControlKind::Frame, "range", 0, 40, 300, 40));
    c.push_back(makeControl(ControlKind::Label, "below label", 20, 8, 40, 30, "<0", "range"));
    c.push_back(makeControl(ControlKind::RadioButton, "below", 0, 8, 24, 30, {}, "range"));
    c.back().labelledBy = "below label";
    c.push_back(makeControl(ControlKind::RadioButton, "bare", 60, 8, 24, 30, {}, "range"));
    c.push_back(makeControl(ControlKind::HyperlinkLabel, "link", 0, 90, 80, 30, "x"));
    c.push_back(makeControl(ControlKind::ListView, "list", 100, 100, 200, 100));
    c.push_back(makeControl(ControlKind::EditBox, "edit", 100, 200, 200, 50));
    c.push_back(makeControl(ControlKind::PictureBox, "picture", 300, 0, 50, 50));
    return window;
}

TEST(FocusMark, CaptionsTakeTheirOwnColourAndListsStandOutFromTheBackground) {
    ScriptedServices services;
    Form form(markedWindow(), services);
    using Shape = FocusMark::Shape;
    struct Case {
        const char* focused;
        const char* control;
        Shape shape;
        std::optional<Colour> colour;
    };
    // ASSERT stops a case with no mark before its fields are read.
    auto check = [&form](const Case& c) {
        const std::optional<FocusMark> mark = focusMarkOf(form, c.focused);
        ASSERT_TRUE(mark.has_value()) << c.focused;
        EXPECT_EQ(mark->control, c.control) << c.focused;
        EXPECT_EQ(mark->shape, c.shape) << c.focused;
        EXPECT_EQ(mark->colour, c.colour) << c.focused;
    };
    // Before a skin: the system's colours, black around lists on the light face colour.
    for (const Case& c : {Case{"compute", "compute", Shape::AroundCaption, std::nullopt},
                          Case{"below", "below label", Shape::AroundCaption, std::nullopt},
                          Case{"bare", "bare", Shape::AroundCaption, std::nullopt},
                          Case{"link", "link", Shape::AroundCaption, kLinkColour},
                          Case{"list", "list", Shape::AroundControl, 0x000000u},
                          Case{"edit", "edit", Shape::AroundControl, 0x000000u}})
        check(c);

    // A dark skin: the captions' colours, white around the lists.
    form.setBackgroundColour(0x000000);
    // After these calls, captions marked around themselves take their own text colour, while marks
    // around lists take white against the background set just before.
    form.control("compute").setTextColour(0x2A69FF);
    form.control("below label").setTextColour(0xDFFE01);
    for (const Case& c : {Case{"compute", "compute", Shape::AroundCaption, 0x2A69FFu},
                          Case{"below", "below label", Shape::AroundCaption, 0xDFFE01u},
                          Case{"list", "list", Shape::AroundControl, 0xFFFFFFu}})
        check(c);
    // A light window: black again.
    form.setBackgroundColour(0xDFFE01);
    // With this background the edit box mark is black again, so the colour follows the background
    // value and not merely whether one was set.
    check({"edit", "edit", Shape::AroundControl, 0x000000u});

    // A picture box, a frame, an empty name and a name missing from the form all give no mark.
    for (const char* none : {"picture", "range", "", "missing"})
        EXPECT_FALSE(focusMarkOf(form, none).has_value()) << none;
}

}  // namespace
}  // namespace kestrum
