/*
 * Checks Form, which is built from a WindowDefinition and a ScriptedServices. It passes presses,
 * keys, row events, pointer moves and dropped files to the handlers bound in the definition,
 * skipping disabled controls. It keeps each control's caption, check state, tooltip, rows, cells
 * and row styles, and reports every change to a FormObserver once one is set. sampleWindow builds
 * the window most checks use, and Calls records which handlers ran. The last check covers how
 * ScriptedServices runs work posted from another thread.
 */
#include "common/form/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/charset.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

// Records the handlers that ran, in order.
struct Calls {
    std::vector<std::string> names;
    // The handler captures this, so the Calls object must outlive any form built with it.
    Handler record(const std::string& name) {
        return [this, name](Form&) { names.push_back(name); };
    }
};

// Controls are pushed in this order: label 0, frames 1 and 2, radioA1 to radioA3 at 3 to 5,
// radioB1 at 6, then link, list and chart.
WindowDefinition sampleWindow(Calls& calls) {
    WindowDefinition window;
    window.title = gbk("样例");
    window.width = 300;
    window.height = 200;
    window.onCreated = calls.record("created");
    window.onDestroying = calls.record("destroying");
    window.accelerators.push_back(handlingKey(Key::F5, calls.record("F5")));

    ControlDefinition label =
        makeControl(ControlKind::Label, "compute", 10, 10, 80, 30, gbk("计算"));
    label.onLeftPressed = calls.record("left pressed");
    label.onLeftReleased = calls.record("left released");
    label.onRightPressed = calls.record("right pressed");
    window.controls.push_back(label);

    window.controls.push_back(makeControl(ControlKind::Frame, "frameA", 0, 50, 200, 40));
    window.controls.push_back(makeControl(ControlKind::Frame, "frameB", 0, 100, 200, 40));
    int x = 0;
    // x += 30 places the three buttons at 30, 60 and 90 inside frameA.
    for (const char* name : {"radioA1", "radioA2", "radioA3"})
        window.controls.push_back(
            makeControl(ControlKind::RadioButton, name, x += 30, 8, 24, 32, "", "frameA"));
    // Index 3 is radioA1, the checked button of frameA's group.
    window.controls[3].checked = true;
    window.controls.push_back(
        makeControl(ControlKind::RadioButton, "radioB1", 30, 8, 24, 32, "", "frameB"));
    window.controls.back().checked = true;

    ControlDefinition link = makeControl(ControlKind::HyperlinkLabel, "link", 0, 150, 120, 32);
    link.linkTarget = "http://example.invalid/";
    link.onLeftPressed = calls.record("link handler");
    window.controls.push_back(link);

    ControlDefinition list = makeControl(ControlKind::ListView, "list", 100, 0, 200, 100);
    list.columns = {{gbk("代码"), 100}, {gbk("名称"), 120}};
    // Row handlers take a row, so they push by reference to calls instead of going through record.
    list.onRowDoubleClicked = [&calls](Form&, int row) {
        calls.names.push_back("row " + std::to_string(row));
    };
    list.onRowRightClicked = [&calls](Form&, int row) {
        calls.names.push_back("right row " + std::to_string(row));
    };
    list.onRowActivated = [&calls](Form&, int row) {
        calls.names.push_back("enter row " + std::to_string(row));
    };
    window.controls.push_back(list);

    ControlDefinition chart = makeControl(ControlKind::DrawingArea, "chart", 0, 100, 100, 50);
    chart.onPointerMoved = [&calls](Form&, int x, int y) {
        calls.names.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
    };
    window.controls.push_back(chart);
    return window;
}

TEST(Form, EventsCallTheirBoundHandlersUnlessTheControlIsDisabled) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);

    // The three presses after disabling "compute" leave no entry; the key press still runs.
    form.fireCreated();
    form.press("compute");
    form.release("compute");
    form.rightPress("compute");
    form.control("compute").setEnabled(false);
    form.press("compute");
    form.release("compute");
    form.rightPress("compute");
    form.press("frameA");    // no handler bound: nothing happens
    form.pressKey(Key::F5);  // the window's key, whatever control is disabled
    form.fireDestroying();

    EXPECT_EQ(calls.names, (std::vector<std::string>{"created", "left pressed", "left released",
                                                     "right pressed", "F5", "destroying"}));

    // A second form built from the same Calls, with its names cleared only after building.
    WindowDefinition keyless = sampleWindow(calls);
    keyless.accelerators.clear();
    Form withoutKeys(std::move(keyless), services);
    calls.names.clear();
    withoutKeys.pressKey(Key::F5);
    EXPECT_TRUE(calls.names.empty()) << "an unbound key does nothing";
}

TEST(Form, StartsFromTheDefinition) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    const Control& label = form.control("compute");
    EXPECT_EQ(label.caption(), gbk("计算"));
    EXPECT_TRUE(label.isEnabled());
    EXPECT_FALSE(label.textColour().has_value());
    EXPECT_FALSE(form.backgroundColour().has_value());
    EXPECT_TRUE(form.control("radioA1").isChecked());
    EXPECT_FALSE(form.control("radioA2").isChecked());
    EXPECT_TRUE(form.control("radioB1").isChecked());
    EXPECT_TRUE(form.has("list"));
    EXPECT_FALSE(form.has("missingList"));
    // control() ends the process on a missing name with the name in its message, so has() is the
    // check to use first.
    EXPECT_DEATH(form.control("missingList"), "missingList");
}

TEST(Form, ClickOnRadioButtonChecksItAndClearsOnlyItsOwnGroup) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);

    // A press checks the button and clears only the buttons under the same parent frame.
    form.press("radioA3");
    EXPECT_FALSE(form.control("radioA1").isChecked());
    EXPECT_FALSE(form.control("radioA2").isChecked());
    EXPECT_TRUE(form.control("radioA3").isChecked());
    EXPECT_TRUE(form.control("radioB1").isChecked()) << "another frame's group is untouched";

    // Setting the state directly touches only that button, as the window's own calls do.
    form.control("radioA1").setChecked(true);
    EXPECT_TRUE(form.control("radioA1").isChecked());
    // setChecked does not clear the others, so two buttons of one group can be checked at once.
    EXPECT_TRUE(form.control("radioA3").isChecked());

    form.control("radioA2").setEnabled(false);
    // A disabled radio button ignores a press and stays unchecked.
    form.press("radioA2");
    EXPECT_FALSE(form.control("radioA2").isChecked());
}

TEST(Form, HyperlinkOpensItsTargetThenRunsItsHandler) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    // The target goes to services.openedDocuments, and the bound handler runs as well.
    form.press("link");
    EXPECT_EQ(services.openedDocuments, std::vector<std::string>{"http://example.invalid/"});
    EXPECT_EQ(calls.names, std::vector<std::string>{"link handler"});
}

TEST(Form, DroppedFilesReachTheWindowsHandlerOnly) {
    Calls calls;
    WindowDefinition window = sampleWindow(calls);
    ScriptedServices services;
    {
        // Without onFilesDropped the form takes no files, and a drop is ignored.
        Form form(window, services);
        EXPECT_FALSE(form.takesDroppedFiles());
        form.dropFiles({"/data/a.txt"});  // ignored
    }
    std::vector<std::string> dropped;
    window.onFilesDropped = [&dropped](Form&, const std::vector<std::string>& paths) {
        dropped = paths;
    };
    // The same window copied again, now with a drop handler.
    Form form(window, services);
    EXPECT_TRUE(form.takesDroppedFiles());
    form.dropFiles({"/data/a.txt", "/data/b.txt"});
    EXPECT_EQ(dropped, (std::vector<std::string>{"/data/a.txt", "/data/b.txt"}));
}

TEST(Form, ToolTipStartsFromTheDefinitionAndTellsTheObserver) {
    Calls calls;
    WindowDefinition window = sampleWindow(calls);
    window.controls[0].toolTip = gbk("开始计算");
    ScriptedServices services;
    Form form(window, services);
    EXPECT_EQ(form.control("compute").toolTip(), gbk("开始计算"));
    EXPECT_EQ(form.control("frameA").toolTip(), "");
    struct Seen : FormObserver {
        void controlChanged(const Control& control, ControlChange change, int, int) override {
            seen.push_back(control.name() + (change == ControlChange::ToolTip ? ":tip" : ":other"));
        }
        void windowBackgroundChanged() override {}
        std::vector<std::string> seen;
    } observer;
    // The observer is set after construction, so it sees only the later tooltip change.
    form.setObserver(&observer);
    form.control("compute").setToolTip(gbk("已导入"));
    EXPECT_EQ(form.control("compute").toolTip(), gbk("已导入"));
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"compute:tip"}));
}

TEST(Form, ListRowsAndCells) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    Control& list = form.control("list");

    // appendRow returns the index of the new row, starting at 0.
    EXPECT_EQ(list.appendRow(), 0);
    EXPECT_EQ(list.appendRow(), 1);
    list.setCell(0, 0, "600000");
    list.setCell(1, 1, gbk("名称乙"));
    // Writes past the rows or columns, or at a negative row, are ignored, and reads there return
    // "".
    list.setCell(2, 0, "out of rows");
    list.setCell(0, 2, "out of columns");
    list.setCell(-1, 0, "negative");

    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(0, 0), "600000");
    EXPECT_EQ(list.cell(0, 1), "");
    EXPECT_EQ(list.cell(1, 1), gbk("名称乙"));
    EXPECT_EQ(list.cell(2, 0), "");
    EXPECT_EQ(list.cell(0, 2), "");

    list.clearRows();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.appendRow(), 0);
}

TEST(Form, ReplacedRowsAreWhatClearingAndAppendingWouldLeave) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    Control& list = form.control("list");  // two columns
    // Filling these rows by appendRow and setCell pads a short row with "" and drops a third cell,
    // since setCell ignores columns past the last; replaceRows must leave the same rows.
    const std::vector<ListRow> given = {
        {"600000", gbk("名称甲")},
        {"000001"},                          // short: padded
        {"300750", gbk("名称丙"), "extra"},  // long: cut
        {},
    };
    for (const ListRow& row : given) {
        const int index = list.appendRow();
        for (std::size_t column = 0; column < row.size(); ++column)
            list.setCell(index, static_cast<int>(column), row[column]);
    }
    const std::vector<ListRow> appended = list.rows();

    // This extra empty row disappears, because replaceRows drops every earlier row.
    list.appendRow();  // replaced along with the rest
    list.replaceRows(given);
    EXPECT_EQ(list.rows(), appended);
    EXPECT_EQ(list.cell(2, 1), gbk("名称丙"));
    EXPECT_EQ(list.cell(2, 2), "");

    list.replaceRows({});
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(Form, RowEventsReachTheListsHandlerOnlyOnOneOfItsRows) {
    const struct {
        // A member pointer lets one loop drive the three row events with the same expectations.
        void (Form::*event)(std::string_view, int);
        const char* prefix;
    } events[] = {{&Form::doubleClickRow, "row "},
                  {&Form::rightClickRow, "right row "},
                  {&Form::activateRow, "enter row "}};
    for (const auto& e : events) {
        SCOPED_TRACE(e.prefix);
        Calls calls;
        ScriptedServices services;
        Form form(sampleWindow(calls), services);
        (form.*e.event)("list", 0);  // no rows yet
        // Handlers should run only for rows 1 and 0 while the list is enabled; every other call is
        // on a missing row, a label or the disabled list.
        form.control("list").appendRow();
        form.control("list").appendRow();
        (form.*e.event)("list", 1);
        (form.*e.event)("list", 0);
        (form.*e.event)("list", 2);     // below the last row
        (form.*e.event)("list", -1);    // no row at all
        (form.*e.event)("compute", 0);  // a label binds no row handler
        form.control("list").setEnabled(false);
        (form.*e.event)("list", 0);
        EXPECT_EQ(calls.names, (std::vector<std::string>{std::string(e.prefix) + "1",
                                                         std::string(e.prefix) + "0"}));
    }
}

TEST(Form, PointerMovesReachTheDrawingAreaWhileItIsEnabled) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    // Coordinates reach the handler as given; the label and the disabled chart get nothing.
    form.movePointer("chart", 12, 34);
    form.movePointer("compute", 1, 1);  // binds no pointer handler
    form.control("chart").setEnabled(false);
    form.movePointer("chart", 5, 6);
    EXPECT_EQ(calls.names, (std::vector<std::string>{"pointer 12,34"}));
}

TEST(Form, RowStylesBelongToTheirRowsUntilTheRowsGo) {
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    Control& list = form.control("list");
    const RowStyle marked{0x00FF00, gbk("新进入")};
    // A style for a row that does not exist is ignored.
    list.setRowStyle(0, marked);  // no such row: ignored
    EXPECT_EQ(list.rowStyle(0), RowStyle{});
    list.replaceRows({{"a"}, {"b"}, {"c"}});
    list.setRowStyle(1, marked);
    // appendRow keeps the styles already set, and the new row starts unstyled.
    list.appendRow();
    EXPECT_EQ(list.rowStyle(0), RowStyle{});
    EXPECT_EQ(list.rowStyle(1), marked);
    EXPECT_EQ(list.rowStyle(3), RowStyle{});
    EXPECT_EQ(list.rowStyle(4), RowStyle{});
    EXPECT_EQ(list.cell(1, 0), "b") << "the texts stay as they are";
    // replaceRows drops every style, and clearRows does too, so a row added after it starts plain.
    list.replaceRows({{"x"}, {"y"}});
    EXPECT_EQ(list.rowStyle(1), RowStyle{});
    list.setRowStyle(0, marked);
    list.clearRows();
    list.appendRow();
    EXPECT_EQ(list.rowStyle(0), RowStyle{});
}

TEST(Form, AKeyClicksItsControlAsTheMouseWouldOrRunsItsOwnHandler) {
    Calls calls;
    WindowDefinition window = sampleWindow(calls);
    window.accelerators.push_back(clickingKey(Key::F9, "compute"));
    window.accelerators.push_back(clickingKey(Key::CtrlO, "radioA3"));
    ScriptedServices services;
    Form form(window, services);

    // pressKey returns true for any key bound on the window, whether it clicks a control or runs a
    // handler.
    EXPECT_TRUE(form.pressKey(Key::F9));
    EXPECT_TRUE(form.pressKey(Key::F5));
    EXPECT_EQ(calls.names, (std::vector<std::string>{"left pressed", "left released", "F5"}));

    // Whatever the mouse may not do, the key may not either.
    calls.names.clear();
    form.control("compute").setEnabled(false);
    EXPECT_TRUE(form.pressKey(Key::F9)) << "still the window's key, though it does nothing";
    EXPECT_TRUE(calls.names.empty());

    // A click on a radio button checks it and clears the others of its group.
    form.pressKey(Key::CtrlO);
    // The key clicks as a press would, so radioA3 is checked and the rest of its group cleared.
    EXPECT_TRUE(form.control("radioA3").isChecked());
    EXPECT_FALSE(form.control("radioA1").isChecked());

    EXPECT_FALSE(form.pressKey(Key::CtrlS)) << "an unbound key is left to the focused control";
}

TEST(Form, CloseAsksTheViewToCloseTheWindow) {
    struct Closer : FormObserver {
        void controlChanged(const Control&, ControlChange, int, int) override {}
        void windowBackgroundChanged() override {}
        void windowCloseRequested() override { ++requests; }
        int requests = 0;
    } view;
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    EXPECT_FALSE(form.closeRequested());
    form.close();  // no view yet: only noted
    form.setObserver(&view);
    form.close();
    EXPECT_TRUE(form.closeRequested());
    // The close made before the observer was set is not replayed when it is set.
    EXPECT_EQ(view.requests, 1);
}

TEST(Form, ObserverSeesEveryChangeInOrder) {
    struct Log : FormObserver {
        std::vector<std::string> entries;
        void controlChanged(const Control& control, ControlChange change, int row,
                            int column) override {
            entries.push_back(control.name() + " " + std::to_string(static_cast<int>(change)) +
                              " " + std::to_string(row) + "," + std::to_string(column));
        }
        void windowBackgroundChanged() override { entries.push_back("window"); }
    } log;
    Calls calls;
    ScriptedServices services;
    Form form(sampleWindow(calls), services);
    form.setObserver(&log);

    // Each change passes a row and a column, -1 where there is none.
    form.setBackgroundColour(0);
    form.control("compute").setCaption("x");
    form.control("list").appendRow();
    form.control("list").setCell(0, 1, "y");
    form.control("list").clearRows();
    form.control("list").replaceRows({{"a", "b"}, {"c"}});
    form.control("list").setRowStyle(1, {0x0000FF, "tip"});
    form.control("chart").setDrawing({});
    form.press("radioA2");

    const auto entry = [](const char* name, ControlChange change, int row, int column) {
        return std::string(name) + " " + std::to_string(static_cast<int>(change)) + " " +
               std::to_string(row) + "," + std::to_string(column);
    };
    // A radio press reports the button it clears before the one it checks.
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "window",
                               entry("compute", ControlChange::Caption, -1, -1),
                               entry("list", ControlChange::RowAppended, 0, -1),
                               entry("list", ControlChange::CellText, 0, 1),
                               entry("list", ControlChange::RowsCleared, -1, -1),
                               entry("list", ControlChange::RowsReplaced, -1, -1),
                               entry("list", ControlChange::RowStyle, 1, -1),
                               entry("chart", ControlChange::Drawing, -1, -1),
                               entry("radioA1", ControlChange::Checked, -1, -1),
                               entry("radioA2", ControlChange::Checked, -1, -1),
                           }));
}

// runOnUiThread from another thread queues the work and the worker waits for it. pumpUiWorkUntil
// runs queued work until the predicate holds, then returns true.
TEST(ScriptedServices, WorkFromAnotherThreadRunsWhenPumpedAndTheCallerWaitsForIt) {
    ScriptedServices services;
    std::vector<int> order;
    std::thread worker([&] {
        services.runOnUiThread([&] { order.push_back(1); });
        services.runOnUiThread([&] { order.push_back(2); });
    });
    EXPECT_TRUE(services.pumpUiWorkUntil([&] { return order.size() == 2; }));
    // The worker can finish only after both items ran, so it is joined after pumping.
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Called on the pumping thread, the work runs before runOnUiThread returns.
    services.runOnUiThread([&] { order.push_back(3); });  // from the UI thread: at once
    EXPECT_EQ(order.back(), 3);
}

}  // namespace
}  // namespace kestrum
