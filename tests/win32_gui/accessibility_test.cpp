// What a screen reader finds in both programs' native windows under Wine, asked the way screen
// readers ask (AccessibleObjectFromWindow for a control's client area): labels that act are
// push buttons named by their captions with their keys, radio buttons are named by their
// caption labels and checked as the form says, a status line is a status bar, the list and its
// rows and the edit box have their ordinary roles, names and values, and the default action
// clicks through the form.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>

#include "common/charset.h"
#include "shown_program.h"

namespace kestrum::win32 {
namespace {

// COM on the test's thread, once, as the programs' backend has it.
void useCom() {
    // The static local makes CoInitializeEx run once, on the first thread that calls useCom. Its
    // result is deliberately ignored, so a thread that is already initialised does not fail the
    // tests.
    static const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)initialised;
}

// The screen reader's view of one control's client area.
class Accessible {
  public:
    // On failure object_ is left null. The other members dereference object_ without checking, so
    // every test asserts valid() first.
    explicit Accessible(HWND control) {
        useCom();
        // The interface's identifier by __uuidof: the import library's IID_IAccessible is
        // the address of an import thunk, not of the identifier.
        if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                              __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object_))))
            object_ = nullptr;
    }
    ~Accessible() {
        if (object_)
            object_->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    bool valid() const { return object_ != nullptr; }
    IAccessible* operator->() const { return object_; }

    // Builds a VT_I4 child id: CHILDID_SELF names the control itself, and 1, 2, … name a list's
    // rows.
    static VARIANT child(long id) {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_I4;
        variant.lVal = id;
        return variant;
    }

    // Returns -1 when the call fails or the role is not an integer; asking a two-row list for
    // role(3) gives -1.
    long role(long id = CHILDID_SELF) const {
        VARIANT result;
        VariantInit(&result);
        return SUCCEEDED(object_->get_accRole(child(id), &result)) && result.vt == VT_I4
                   ? result.lVal
                   : -1;
    }
    long state(long id = CHILDID_SELF) const {
        VARIANT result;
        VariantInit(&result);
        return SUCCEEDED(object_->get_accState(child(id), &result)) && result.vt == VT_I4
                   ? result.lVal
                   : -1;
    }
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    // The Getter is a pointer to a member, so this one body serves name, description, shortcut,
    // default action and value. Only S_OK with a non-null BSTR counts; the length comes from
    // SysStringLen, and the BSTR is freed after it is copied.
    std::wstring text(Getter getter, long id = CHILDID_SELF) const {
        BSTR result = nullptr;
        if ((object_->*getter)(child(id), &result) != S_OK || result == nullptr)
            return {};
        std::wstring text(result, SysStringLen(result));
        SysFreeString(result);
        return text;
    }
    std::wstring name(long id = CHILDID_SELF) const { return text(&IAccessible::get_accName, id); }
    std::wstring description(long id = CHILDID_SELF) const {
        return text(&IAccessible::get_accDescription, id);
    }
    std::wstring shortcut() const { return text(&IAccessible::get_accKeyboardShortcut); }
    std::wstring defaultAction() const { return text(&IAccessible::get_accDefaultAction); }
    std::wstring value() const { return text(&IAccessible::get_accValue); }

  private:
    IAccessible* object_ = nullptr;
};

TEST(AccessibilityOnWindows, ComputeExportAndAnImportLabelArePushButtonsWithTheirKeys) {
    struct Case {
        std::string control;
        const wchar_t* name;
        const wchar_t* description;
        const wchar_t* shortcut;
    };
    // An empty wide string means the control has no description or shortcut.
    const std::pair<ProgramUnderTest, std::vector<Case>> programs[] = {
        {tenDayProgram(),
         {{std::string(tenday::ids::computeLabel), L"计算", L"计算 (F9)", L"F9"},
          {std::string(tenday::ids::exportLabel), L"导出", L"导出 (Ctrl+S)", L"Ctrl+S"}}},
        {dailyProgram(),
         {{std::string(daily::ids::computeLabel), L"计算", L"计算 (F9)", L"F9"},
          {std::string(daily::ids::exportLabel), L"导出", L"导出 (Ctrl+S)", L"Ctrl+S"},
          {std::string(daily::ids::fundFlowImport), L"资金流向",
           L"资金流向：未导入 (打开 Ctrl+O, 粘贴 Ctrl+V)", L""},
          {std::string(daily::ids::skinLabel), L"换肤", L"", L""}}},
    };
    for (const auto& [program, cases] : programs) {
        ShownProgram shown(program);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + c.control);
            Accessible control(shown.control(c.control));
            ASSERT_TRUE(control.valid());
            EXPECT_EQ(control.role(), ROLE_SYSTEM_PUSHBUTTON);
            EXPECT_EQ(control.name(), c.name);
            EXPECT_EQ(control.description(), c.description);
            EXPECT_EQ(control.shortcut(), c.shortcut);
            EXPECT_EQ(control.defaultAction(), L"按下");
            EXPECT_TRUE(control.state() & STATE_SYSTEM_FOCUSABLE);
            EXPECT_FALSE(control.state() & STATE_SYSTEM_UNAVAILABLE);
            SetFocus(shown.control(c.control));
            EXPECT_TRUE(control.state() & STATE_SYSTEM_FOCUSED);
            // A disabled button says so and takes no default action.
            shown.form().control(c.control).setEnabled(false);
            EXPECT_TRUE(control.state() & STATE_SYSTEM_UNAVAILABLE);
            EXPECT_EQ(control->accDoDefaultAction(Accessible::child(CHILDID_SELF)),
                      DISP_E_MEMBERNOTFOUND);
            shown.form().control(c.control).setEnabled(true);
        }
    }
}

TEST(AccessibilityOnWindows, RadioButtonsListsTheEditBoxAndTheStatusLine) {
    namespace ids = daily::ids;
    ShownProgram shown(dailyProgram());
    Form& form = shown.form();

    Accessible below(shown.control(ids::rangeBelowZero));
    Accessible above(shown.control(ids::rangeAboveTwenty));
    EXPECT_EQ(below.role(), ROLE_SYSTEM_RADIOBUTTON);
    EXPECT_EQ(below.name(), L"<0");
    EXPECT_EQ(above.name(), L">20");
    // The initial checked states follow the form's own default selection.
    EXPECT_TRUE(below.state() & STATE_SYSTEM_CHECKED);
    EXPECT_FALSE(above.state() & STATE_SYSTEM_CHECKED);
    EXPECT_EQ(above.defaultAction(), L"选中");

    Accessible list(shown.control(ids::resultList));
    EXPECT_EQ(list.role(), ROLE_SYSTEM_LIST);
    EXPECT_EQ(list.name(), L"筛选结果");
    // Row ids start at 1. The row's description pairs each column heading with its cell; the
    // second row gets only two cells.
    form.control(ids::resultList)
        .replaceRows({{"600000", gbk("浦发银行"), "7.5", "1.2", gbk("1.05亿"), "-3", "4"},
                      {"000001", gbk("平安银行")}});
    long rows = 0;
    EXPECT_EQ(list->get_accChildCount(&rows), S_OK);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(list.role(1), ROLE_SYSTEM_LISTITEM);
    EXPECT_EQ(list.name(1), L"600000");
    EXPECT_EQ(list.description(1),
              L"名称: 浦发银行, 价格: 7.5, 涨幅: 1.2, 净流入: 1.05亿, 二十日: -3, 研报数: 4");
    EXPECT_EQ(list.name(2), L"000001");
    EXPECT_EQ(list.role(3), -1) << "no third row";

    Accessible edit(shown.control(ids::tableTextBox));
    EXPECT_EQ(edit.role(), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(edit.name(), L"导入的表格");
    // The text is set as GBK bytes through the form and must come back as UTF-16 through the
    // accessible value.
    form.control(ids::tableTextBox).setText(gbk("序号 代码\r\n1 600000"));
    EXPECT_EQ(edit.value(), L"序号 代码\r\n1 600000");

    Accessible status(shown.control(ids::importStatus));
    EXPECT_EQ(status.role(), ROLE_SYSTEM_STATUSBAR);
    form.control(ids::importStatus).setCaption(gbk("资金流向：已导入 3 行"));
    EXPECT_EQ(status.name(), L"资金流向：已导入 3 行");
}

TEST(AccessibilityOnWindows, TheDefaultActionClicksThroughTheFormOnceTheCallReturns) {
    namespace ids = tenday::ids;
    ShownProgram shown(tenDayProgram());
    Form& form = shown.form();
    Accessible above(shown.control(ids::rangeAboveTwenty));
    // S_OK only means the click was queued: the radio button stays unchecked until deliverQueued
    // runs the form's handling.
    EXPECT_EQ(above->accDoDefaultAction(Accessible::child(CHILDID_SELF)), S_OK);
    EXPECT_FALSE(form.control(ids::rangeAboveTwenty).isChecked()) << "not inside the call";
    deliverQueued();
    EXPECT_TRUE(form.control(ids::rangeAboveTwenty).isChecked());
    EXPECT_FALSE(form.control(ids::rangeBelowZero).isChecked());

    Accessible about(shown.control(ids::aboutLabel));
    EXPECT_EQ(about->accDoDefaultAction(Accessible::child(CHILDID_SELF)), S_OK);
    deliverQueued();
    // The About label's click opens one modal window, which the services record by its title.
    EXPECT_EQ(shown.services.modalTitles, std::vector<std::string>{gbk("关于")});
}

}  // namespace
}  // namespace kestrum::win32
