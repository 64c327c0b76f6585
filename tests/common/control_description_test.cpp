/*
 * Checks the helpers that describe controls for accessibility and tooltips: keyText,
 * accessibleRole, accessibleName, keysClicking and shownToolTip. describedWindow builds the window
 * these checks share. It has labels given the Button role, a radio button that takes its name from
 * another control through labelledBy, and accelerators that either click a control or run their
 * own handler under an action text. The later checks build a Form from it with ScriptedServices
 * and change captions and tooltips while it runs. This shows which descriptions follow the live
 * state and which stay as defined.
 */
#include "common/form/control_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

// "below label" and "below" share a y of 120, so the radio button's name can only come through
// labelledBy, never from its own empty caption.
WindowDefinition describedWindow() {
    WindowDefinition window;
    window.width = 400;
    window.height = 300;
    auto& c = window.controls;
    c.push_back(makeControl(ControlKind::Label, "compute", 0, 0, 80, 30, gbk("计算")));
    c.back().role = AccessibleRole::Button;
    c.push_back(makeControl(ControlKind::Label, "import", 0, 40, 80, 30, gbk("资金流向")));
    c.back().role = AccessibleRole::Button;
    c.back().toolTip = gbk("资金流向：未导入");
    // Without a caption, this control's tooltip and name both rest on the accessibleName set just
    // below.
    c.push_back(makeControl(ControlKind::Label, "music", 0, 80, 80, 30));
    c.back().role = AccessibleRole::Button;
    c.back().accessibleName = gbk("音乐");
    c.push_back(makeControl(ControlKind::Label, "below label", 0, 120, 80, 30, "<0"));
    c.push_back(makeControl(ControlKind::RadioButton, "below", 0, 120, 24, 30));
    c.back().labelledBy = "below label";
    c.push_back(makeControl(ControlKind::Label, "heading", 0, 160, 80, 30, gbk("代码")));
    c.back().toolTip = gbk("股票代码");
    // A handling key with shownOn clicks nothing, yet it is listed in the tooltip of "import"
    // under its action text; paste is a copy, so it shares the same shownOn.
    Accelerator open = handlingKey(Key::CtrlO, [](Form&) {});
    open.shownOn = {"import"};
    open.action = gbk("打开");
    Accelerator paste = open;
    paste.key = Key::CtrlV;
    paste.action = gbk("粘贴");
    // Two keys click "compute", F9 before F1, and its tooltip keeps that order as "(F9, F1)"; a
    // Ctrl+S clicking "music" is listed there too.
    window.accelerators = {clickingKey(Key::F9, "compute"), open, paste,
                           clickingKey(Key::CtrlS, "music"), clickingKey(Key::F1, "compute")};
    return window;
}

TEST(ControlDescription, KeysAreWrittenAsOnTheKeyboard) {
    const std::pair<Key, const char*> cases[] = {
        {Key::F1, "F1"},        {Key::F5, "F5"},        {Key::F9, "F9"},
        {Key::Escape, "Esc"},   {Key::CtrlO, "Ctrl+O"}, {Key::CtrlS, "Ctrl+S"},
        {Key::CtrlV, "Ctrl+V"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(keyText(key), text);
}

TEST(ControlDescription, RolesComeFromTheKindUnlessTheDefinitionSays) {
    const std::pair<ControlKind, AccessibleRole> cases[] = {
        {ControlKind::Label, AccessibleRole::StaticText},
        {ControlKind::HyperlinkLabel, AccessibleRole::Link},
        {ControlKind::RadioButton, AccessibleRole::RadioButton},
        {ControlKind::Frame, AccessibleRole::Grouping},
        {ControlKind::SeparatorLine, AccessibleRole::Separator},
        {ControlKind::EditBox, AccessibleRole::EditBox},
        {ControlKind::ListView, AccessibleRole::List},
        {ControlKind::PictureBox, AccessibleRole::Picture},
    };
    for (const auto& [kind, role] : cases) {
        ControlDefinition control = makeControl(kind, "c", 0, 0, 1, 1);
        // The kind is streamed as an int, so a failing case shows which kind it was.
        EXPECT_EQ(accessibleRole(control), role) << static_cast<int>(kind);
        // A role set on the definition overrides the one derived from the kind, whatever the kind
        // is.
        control.role = AccessibleRole::Button;
        EXPECT_EQ(accessibleRole(control), AccessibleRole::Button);
    }
}

// A name follows the live caption of the control itself or of its labelledBy control, but an
// accessibleName in the definition beats any later caption.
TEST(ControlDescription, NamesFollowTheCaptionsTheyComeFrom) {
    ScriptedServices services;
    Form form(describedWindow(), services);
    EXPECT_EQ(accessibleName(form, form.control("compute")), gbk("计算"));
    EXPECT_EQ(accessibleName(form, form.control("music")), gbk("音乐"));
    EXPECT_EQ(accessibleName(form, form.control("below")), "<0");
    form.control("compute").setCaption(gbk("   计算..."));
    form.control("below label").setCaption(gbk("小于零"));
    form.control("music").setCaption(gbk("★音乐☆"));
    EXPECT_EQ(accessibleName(form, form.control("compute")), gbk("   计算..."));
    EXPECT_EQ(accessibleName(form, form.control("below")), gbk("小于零"));
    EXPECT_EQ(accessibleName(form, form.control("music")), gbk("音乐")) << "its own name stays";
}

TEST(ControlDescription, ToolTipsNameTheKeysOfTheirControl) {
    ScriptedServices services;
    Form form(describedWindow(), services);
    // Only clicking accelerators count, in definition order; the handling keys shown on "import"
    // are left out.
    EXPECT_EQ(keysClicking(form, "compute"), (std::vector<Key>{Key::F9, Key::F1}));
    EXPECT_TRUE(keysClicking(form, "import").empty()) << "the import keys have handlers";
    struct Case {
        const char* name;
        std::string shown;
    };
    // The shown text is the tooltip, or else the name, followed by the keys in brackets. With no
    // keys the tooltip stands alone, and with neither the result is "".
    const Case cases[] = {
        {"compute", gbk("计算 (F9, F1)")},
        {"import", gbk("资金流向：未导入 (打开 Ctrl+O, 粘贴 Ctrl+V)")},
        {"music", gbk("音乐 (Ctrl+S)")},  // no caption: its name
        {"heading", gbk("股票代码")},     // no key: its own tooltip
        {"below", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownToolTip(form, form.control(c.name)), c.shown) << c.name;

    // The caption a handler shows for a while does not reach the tooltip; a changed tooltip does.
    form.control("compute").setCaption(gbk("   计算..."));
    form.control("import").setToolTip(gbk("资金流向：已导入 3 行"));
    // "compute" has no tooltip, so its text starts from the caption in the definition; the
    // temporary caption that accessibleName follows does not reach it.
    EXPECT_EQ(shownToolTip(form, form.control("compute")), gbk("计算 (F9, F1)"));
    EXPECT_EQ(shownToolTip(form, form.control("import")),
              gbk("资金流向：已导入 3 行 (打开 Ctrl+O, 粘贴 Ctrl+V)"));
}

}  // namespace
}  // namespace kestrum
