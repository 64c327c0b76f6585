/*
 * Exposes a list control as a flat table model whose cells, colours and tooltips are read from the
 * control at each query. follow turns the form's change notices into model signals: a clear or a
 * replacement resets the model at once, while appended rows and changed cells are only noted and
 * then told together by one queued showPendingChanges. shownRows_ is the number of rows the views
 * have been told of, and it may lag behind the control's row count until that call runs.
 */
#include "platform/qt/form_list_model.h"

#include <algorithm>

#include "platform/qt/qt_text.h"

namespace kestrum {

FormListModel::FormListModel(const Control& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), shownRows_(list.rowCount()) {}

int FormListModel::rowCount(const QModelIndex& parent) const {
    // shownRows_ rather than the control's count: rows the form has added stay out of the views
    // until showPendingChanges inserts them.
    return parent.isValid() ? 0 : shownRows_;
}

int FormListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.columnCount();
}

QVariant FormListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return toQString(list_.cell(index.row(), index.column()));
        case Qt::ForegroundRole:
            // A row's own text colour wins over the list's; with neither, the empty QVariant
            // leaves the view's palette in force.
            if (const RowStyle& style = list_.rowStyle(index.row()); style.textColour)
                return toQColor(*style.textColour);
            if (list_.listTextColour())
                return toQColor(*list_.listTextColour());
            return {};
        case Qt::BackgroundRole:
            // The background comes from the list as a whole only; a row's style gives no
            // background here.
            if (list_.listTextBackground())
                return toQColor(*list_.listTextBackground());
            return {};
        case Qt::ToolTipRole:
            if (const std::string& tip = list_.rowStyle(index.row()).toolTip; !tip.empty())
                return toQString(tip);
            return {};
        default:
            return {};
    }
}

QVariant FormListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= list_.columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return toQString(list_.definition().columns[static_cast<std::size_t>(section)].title);
}

void FormListModel::follow(ControlChange change, int row, int /*column*/) {
    switch (change) {
        case ControlChange::RowAppended:
            // Only scheduled: showPendingChanges compares the control's row count with shownRows_,
            // so any number of appends becomes one insertion.
            scheduleShowing();
            break;
        case ControlChange::CellText:
            // A cell of a row the views do not know yet shows when its row is told.
            if (row < shownRows_) {
                // Cells changed in rows 7, 3 and 12 make the range 3 to 12, told later as one
                // dataChanged over rows 3 to 12, the unchanged rows between them included.
                firstChangedRow_ = firstChangedRow_ < 0 ? row : std::min(firstChangedRow_, row);
                lastChangedRow_ = std::max(lastChangedRow_, row);
                scheduleShowing();
            }
            break;
        case ControlChange::RowsCleared:
            beginResetModel();
            shownRows_ = list_.rowCount();
            // The pending cell range is dropped, since the reset makes the views read every row
            // again.
            firstChangedRow_ = lastChangedRow_ = -1;
            endResetModel();
            break;
        case ControlChange::RowsReplaced:
            // Told as a clear now and the new rows appended at the next turn, so that laying
            // out thousands of rows does not add to the turn that made them.
            beginResetModel();
            shownRows_ = 0;
            firstChangedRow_ = lastChangedRow_ = -1;
            endResetModel();
            // The queued call then inserts rows 0 to rowCount-1 in one step.
            scheduleShowing();
            break;
        case ControlChange::RowStyle:
            // Told at once, but only for rows the views already know; a later insertion shows a
            // newer row's style anyway.
            if (row >= 0 && row < shownRows_)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1),
                                 {Qt::ForegroundRole, Qt::ToolTipRole});
            break;
        case ControlChange::ListColours:
            if (shownRows_ > 0)
                emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1),
                                 {Qt::ForegroundRole, Qt::BackgroundRole});
            break;
        default:
            break;
    }
}

void FormListModel::scheduleShowing() {
    // At most one queued call is outstanding; showPendingChanges clears the flag first, so a
    // change after it schedules a new call.
    if (showingScheduled_)
        return;
    showingScheduled_ = true;
    // Bound to the model: a model destroyed meanwhile drops the call.
    QMetaObject::invokeMethod(this, &FormListModel::showPendingChanges, Qt::QueuedConnection);
}

void FormListModel::showPendingChanges() {
    showingScheduled_ = false;
    if (firstChangedRow_ >= 0) {
        const int first = firstChangedRow_;
        const int last = std::min(lastChangedRow_, shownRows_ - 1);
        firstChangedRow_ = lastChangedRow_ = -1;
        // first > last leaves nothing to tell.
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
    }
    // Rows only ever come at the end; the form loses rows only by being cleared.
    const int rows = list_.rowCount();
    // With 100 rows shown and 350 in the control, rows 100 to 349 are inserted in one step and
    // shownRows_ becomes 350; changed cells were told just before, and only for rows already
    // shown.
    if (rows > shownRows_) {
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    }
}

}  // namespace kestrum
