// A report-style list control of a Form as a Qt table model: the rows stay in the form, the
// model only follows the form's row changes, so lists of thousands of rows cost no widgets.
//
// A list is filled one row and one cell at a time, thousands of changes for one fill. The
// model tells its views of appended rows and changed cells together, once, at the next turn of
// the event loop: told of each change on its own, a view takes several times as long as the
// fill itself. A cleared list is told at once, so a view never shows rows the form no longer
// has; colours are told at once as well. Rows replaced all at once are told as a clear at once
// and their appending at the next turn.
#pragma once

#include <QAbstractTableModel>

#include "common/form/form.h"

namespace kestrum {

class FormListModel : public QAbstractTableModel {
  public:
    explicit FormListModel(const Control& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The column titles of the definition: the view shows no header, but screen readers
    // name each cell's column by them.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Called by the view for every change of the list control.
    void follow(ControlChange change, int row, int column);

    // Tells the views now of the changes still waiting for the next turn of the event loop.
    void showPendingChanges();

  private:
    void scheduleShowing();

    const Control& list_;
    int shownRows_ = 0;
    // Rows among the shown ones whose cells changed since the views were last told.
    int firstChangedRow_ = -1;
    int lastChangedRow_ = -1;
    bool showingScheduled_ = false;
};

}  // namespace kestrum
