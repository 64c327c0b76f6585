// What a screen reader finds in both main windows on the Qt backend: labels that act are
// buttons named by their captions with their keys, radio buttons are named by their caption
// labels and checked as the form says, the status lines are status bars, the lists and the
// edit box have their ordinary roles and names with the column titles, and a screen reader's
// press goes through the form like a click.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QTest>

#include <string>
#include <vector>

#include "common/charset.h"
#include "qt_test_support.h"
#include "shown_window.h"

namespace kestrum {
namespace {

QAccessibleInterface* accessibleOf(FormWidget& window, std::string_view name) {
    QWidget* widget = window.widgetOf(name);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

std::string nameOf(QAccessibleInterface* interface) {
    return interface->text(QAccessible::Name).toStdString();
}

struct Expected {
    std::string control;
    QAccessible::Role role;
    const char* name;
    const char* description;  // null: not checked
    QStringList keys;
};

std::vector<Expected> expectationsFor(const ProgramUnderTest& program) {
    std::vector<Expected> expected = {
        {program.ids.computeLabel, QAccessible::Button, "计算", "计算 (F9)", {"F9"}},
        {program.ids.exportLabel, QAccessible::Button, "导出", "导出 (Ctrl+S)", {"Ctrl+S"}},
        {program.ids.aboutLabel, QAccessible::Button, "关于", "关于 (F1)", {"F1"}},
        {program.ids.skinLabel, QAccessible::Button, "换肤", "", {}},
        {program.ids.musicLabel, QAccessible::Button, "音乐", "", {}},
        {program.ids.rangeChoices[0].radio, QAccessible::RadioButton, "<0", nullptr, {}},
        {program.ids.rangeChoices[2].radio, QAccessible::RadioButton, ">20", nullptr, {}},
        {program.ids.resultCodeHeading, QAccessible::StaticText, "代码", "", {}},
    };
    if (std::string(program.name) == "kestrum_ri") {
        expected.push_back({std::string(daily::ids::fundFlowImport),
                            QAccessible::Button,
                            "资金流向",
                            "资金流向：未导入 (打开 Ctrl+O, 粘贴 Ctrl+V)",
                            {}});
        expected.push_back({std::string(daily::ids::twentyDayChangeSortHeading),
                            QAccessible::Button,
                            "二十日涨跌幅▼",
                            "",
                            {}});
    } else {
        expected.push_back(
            {program.ids.batchChoices[1].radio, QAccessible::RadioButton, "第二", nullptr, {}});
    }
    return expected;
}

TEST(AccessibilityOnQt, ControlsHaveTheirRolesNamesAndKeysInTheWindowsTree) {
    testApplication();
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ShownWindow shown(program);
        shown.show();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&shown.widget());
        ASSERT_NE(window, nullptr);
        for (const Expected& e : expectationsFor(program)) {
            QAccessibleInterface* control = accessibleOf(shown.widget(), e.control);
            ASSERT_NE(control, nullptr) << e.control;
            EXPECT_EQ(control->role(), e.role) << e.control;
            EXPECT_EQ(nameOf(control), e.name) << e.control;
            if (e.description) {
                EXPECT_EQ(control->text(QAccessible::Description).toStdString(), e.description)
                    << e.control;
            }
            if (e.role == QAccessible::Button) {
                QAccessibleActionInterface* actions = control->actionInterface();
                ASSERT_NE(actions, nullptr) << e.control;
                EXPECT_EQ(actions->actionNames(),
                          QStringList{QAccessibleActionInterface::pressAction()})
                    << e.control;
                EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                          e.keys)
                    << e.control;
                EXPECT_TRUE(control->state().focusable) << e.control;
            }
            if (e.role == QAccessible::RadioButton) {
                EXPECT_TRUE(control->state().checkable);
                EXPECT_EQ(static_cast<bool>(control->state().checked),
                          shown.form().control(e.control).isChecked())
                    << e.control;
            }
            // Reachable from the window's interface, as a screen reader walks the tree.
            QAccessibleInterface* up = control->parent();
            while (up != nullptr && up != window)
                up = up->parent();
            EXPECT_EQ(up, window) << e.control;
        }

        // A disabled button says so and offers no press.
        shown.form().control(program.ids.computeLabel).setEnabled(false);
        QAccessibleInterface* compute = accessibleOf(shown.widget(), program.ids.computeLabel);
        EXPECT_TRUE(compute->state().disabled);
        EXPECT_TRUE(compute->actionInterface()->actionNames().isEmpty());

        // The result list: its name, its column titles and its rows' cells.
        QAccessibleInterface* list = accessibleOf(shown.widget(), program.ids.resultList);
        EXPECT_EQ(nameOf(list), "筛选结果");
        shown.form().control(program.ids.resultList).replaceRows({{"600000", gbk("浦发银行")}});
        QApplication::processEvents();
        QAccessibleTableInterface* table = list->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 1);
        QAccessibleInterface* cell = table->cellAt(0, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(nameOf(cell), "浦发银行");
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        // This Qt makes the header cells afresh without keeping them; the cache then owns them.
        for (QAccessibleInterface* header : headers)
            QAccessible::uniqueId(header);
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(nameOf(headers[0]), "名称");
    }
}

TEST(AccessibilityOnQt, TheEditBoxAndTheStatusLineRead) {
    testApplication();
    ShownWindow shown(dailyProgram());
    shown.show();
    QAccessibleInterface* edit = accessibleOf(shown.widget(), daily::ids::tableTextBox);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(nameOf(edit), "导入的表格");

    // The status line reads what it says now.
    shown.form().control(daily::ids::importStatus).setCaption(gbk("资金流向：已导入 3 行"));
    QAccessibleInterface* line = accessibleOf(shown.widget(), daily::ids::importStatus);
    EXPECT_EQ(line->role(), QAccessible::StatusBar);
    EXPECT_EQ(nameOf(line), "资金流向：已导入 3 行");
}

TEST(AccessibilityOnQt, AScreenReadersPressClicksThroughTheForm) {
    testApplication();
    ShownWindow shown(tenDayProgram());
    shown.show();
    auto press = [&](std::string_view name) {
        accessibleOf(shown.widget(), name)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
    };
    // A radio button through the form: its group follows, and a second press keeps it.
    press(tenday::ids::rangeAboveTwenty);
    press(tenday::ids::rangeAboveTwenty);
    EXPECT_TRUE(shown.form().control(tenday::ids::rangeAboveTwenty).isChecked());
    EXPECT_FALSE(shown.form().control(tenday::ids::rangeBelowZero).isChecked());
    // "关于" opens the about window (on the scripted services).
    press(tenday::ids::aboutLabel);
    EXPECT_EQ(shown.services.modalTitles, std::vector<std::string>{gbk("关于")});
    // A label disabled meanwhile takes no press.
    accessibleOf(shown.widget(), tenday::ids::skinLabel)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    shown.form().control(tenday::ids::skinLabel).setEnabled(false);
    const std::optional<Colour> before =
        shown.form().control(tenday::ids::resultList).listBackground();
    QApplication::processEvents();
    EXPECT_EQ(shown.form().control(tenday::ids::resultList).listBackground(), before);
}

}  // namespace
}  // namespace kestrum
