// The list model tells its views of a whole fill at once, at the next turn of the event loop,
// and of a clear at once.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTreeView>

#include <string>

#include "common/form/form.h"
#include "platform/qt/form_list_model.h"
#include "qt_test_support.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

// Builds a window holding one control, a two-column list named "list", which is all the model
// tests need.
WindowDefinition oneList() {
    WindowDefinition window;
    ControlDefinition list = makeControl(ControlKind::ListView, "list", 0, 0, 300, 200);
    list.columns = {{"a", 100}, {"b", 100}};
    window.controls.push_back(list);
    return window;
}

// Appends the rows one at a time and sets column 0 to 600000 + i, so row 2999 of a 3000-row fill
// reads "602999" and row 6 of a 7-row fill reads "600006". Column 1 is always "name".
void fill(Control& list, int rows) {
    for (int i = 0; i < rows; ++i) {
        const int row = list.appendRow();
        list.setCell(row, 0, std::to_string(600000 + i));
        list.setCell(row, 1, "name");
    }
}

// Reads a cell as a view would, through index() and the display role, so the tests check what the
// model reports and not the control's own cells.
QString shownText(const FormListModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// The form's list changes reach the model as FormWidget passes them on.
struct ListWithView : FormObserver {
    // Member order sets the build order: the application, the services, the form built on them,
    // the model over the form's list, then the view over the model. The observer is set last, so
    // no change can reach a model that is only partly built.
    ListWithView() : form(oneList(), services), model(form.control("list")) {
        view.setModel(&model);
        view.show();
        form.setObserver(this);
    }
    // Detaches from the form before the members are destroyed, so the form cannot call back into
    // this object during teardown.
    ~ListWithView() override { form.setObserver(nullptr); }
    // Each change to the form's list goes to the model unchanged, together with its row and
    // column.
    void controlChanged(const Control&, ControlChange change, int row, int column) override {
        model.follow(change, row, column);
    }
    void windowBackgroundChanged() override {}
    QApplication& application = testApplication();  // first: the view needs it
    ScriptedServices services;
    Form form;
    FormListModel model;
    QTreeView view;
    Control& list() { return form.control("list"); }
};

// Three thousand appended rows should produce exactly one rowsInserted, spanning first row 0 to
// last row 2999, and no dataChanged for the cells of those rows.
TEST(FormListModel, AFillReachesTheViewsAsOneInsertionAtTheNextTurn) {
    ListWithView shown;
    QSignalSpy inserted(&shown.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&shown.model, &QAbstractItemModel::dataChanged);
    fill(shown.list(), 3000);
    // The model still reports zero rows here because the fill is held until the event loop turns.
    EXPECT_EQ(shown.model.rowCount(), 0) << "nothing told before the turn";
    QApplication::processEvents();
    ASSERT_EQ(shown.model.rowCount(), 3000);
    // The rowsInserted arguments are (parent, first, last), so [0][1] is the first new row and
    // [0][2] is the last.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2999);
    EXPECT_EQ(changed.count(), 0) << "cells of new rows come with their rows";
    EXPECT_EQ(shownText(shown.model, 2999, 0), QStringLiteral("602999"));
    EXPECT_EQ(shownText(shown.model, 0, 1), QStringLiteral("name"));

    // More rows at the end: only they are inserted.
    fill(shown.list(), 2);
    QApplication::processEvents();
    // The second fill adds two rows after the 3000 already told, so the insertion runs from first
    // 3000 to last 3001.
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 3000);
    EXPECT_EQ(inserted[1][2].toInt(), 3001);
}

// Two cells change in one turn, at (70,1) and then (20,0). They should arrive as a single
// dataChanged whose top-left is row 20 and whose bottom-right is row 70, column 1.
TEST(FormListModel, ChangedCellsOfShownRowsAreToldAsOneRange) {
    ListWithView shown;
    fill(shown.list(), 100);
    QApplication::processEvents();
    QSignalSpy changed(&shown.model, &QAbstractItemModel::dataChanged);
    shown.list().setCell(70, 1, "late");
    shown.list().setCell(20, 0, "early");
    QApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    // The dataChanged arguments are (topLeft, bottomRight), and the range covers both changes
    // whatever order they came in.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 20);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 70);
    EXPECT_EQ(changed[0][1].toModelIndex().column(), 1);
    EXPECT_EQ(shownText(shown.model, 20, 0), QStringLiteral("early"));
    EXPECT_EQ(shownText(shown.model, 70, 1), QStringLiteral("late"));
}

TEST(FormListModel, AClearIsToldAtOnceAndDropsWhatWasPending) {
    ListWithView shown;
    fill(shown.list(), 50);
    QApplication::processEvents();
    QSignalSpy reset(&shown.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&shown.model, &QAbstractItemModel::rowsInserted);
    // Pending before the clear: one cell change and five new rows. clearRows has to discard both.
    shown.list().setCell(10, 0, "changed");
    fill(shown.list(), 5);
    shown.list().clearRows();
    // The reset is emitted synchronously, with no processEvents needed.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(shown.model.rowCount(), 0);
    // After the turn nothing that was pending is replayed: no rows, no insertion.
    QApplication::processEvents();
    EXPECT_EQ(shown.model.rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);

    // Cleared and filled again in one handler, as every refill of a result list does.
    shown.list().clearRows();
    // A clear followed by a fill in the same turn ends with only the seven new rows, told at the
    // next turn.
    fill(shown.list(), 7);
    QApplication::processEvents();
    EXPECT_EQ(shown.model.rowCount(), 7);
    EXPECT_EQ(shownText(shown.model, 6, 0), QStringLiteral("600006"));
}

// replaceRows drops the old rows with an immediate reset, then delivers the three new rows as one
// insertion at the next turn.
TEST(FormListModel, ReplacedRowsAreAClearAtOnceAndOneInsertionAtTheNextTurn) {
    ListWithView shown;
    fill(shown.list(), 20);
    QApplication::processEvents();
    QSignalSpy reset(&shown.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&shown.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&shown.model, &QAbstractItemModel::dataChanged);
    shown.list().setCell(3, 0, "pending");
    shown.list().replaceRows({{"600000", "a"}, {"600001", "b"}, {"600002", "c"}});
    EXPECT_EQ(reset.count(), 1);
    // Between the reset and the turn the model shows no rows, so a view never pairs old row
    // indexes with new texts.
    EXPECT_EQ(shown.model.rowCount(), 0) << "never the old rows with the new texts";
    QApplication::processEvents();
    ASSERT_EQ(shown.model.rowCount(), 3);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    // The cell change queued for row 3 was dropped by the replacement; it is not emitted
    // afterwards.
    EXPECT_EQ(changed.count(), 0) << "the change before the replacement went with it";
    EXPECT_EQ(shownText(shown.model, 2, 0), QStringLiteral("600002"));
}

}  // namespace
}  // namespace kestrum
