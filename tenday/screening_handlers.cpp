/*
 * Runs the screening that the radio buttons choose and reorders its result on demand.
 * computeScreening takes the full record list through two filters in turn: first an inflow batch
 * whose bounds come from the first record's inflow and the checked batch button, into
 * batchRecords, then a change range from the checked range button, into screenedRecords. It then
 * shows the screened list and marks new entries. onChangeHeadingReleased sorts the screened list
 * by ten-day change and redraws it and its marks.
 */
#include "tenday/screening_handlers.h"

#include "common/form/form.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/new_entries.h"
#include "tenday/screening.h"
#include "tenday/show_records.h"

namespace kestrum::tenday {
namespace {

// 1-based number of the first checked radio button of the list, or 0.
int firstChecked(Form& form, std::initializer_list<std::string_view> radioButtons) {
    int number = 1;
    for (std::string_view name : radioButtons) {
        if (form.control(name).isChecked())
            return number;
        ++number;
    }
    return 0;
}

}  // namespace

void computeScreening(TenDayProgram& program, Form& form) {
    // With no records loaded nothing runs, so the batch and screened lists and the result view
    // keep what an earlier screening left.
    if (program.allRecords.empty())
        return;
    const int batch = firstChecked(form, {ids::batchFirst, ids::batchSecond, ids::batchThird,
                                          ids::batchFourth, ids::batchFifth});
    const InflowBatch inflow = inflowBatchBounds(program.allRecords.front().tenDayNetInflow, batch);
    selectInflowBatch(program.allRecords, inflow.upper, inflow.lower, program.batchRecords);
    const int range =
        firstChecked(form, {ids::rangeBelowZero, ids::rangeZeroToTwenty, ids::rangeAboveTwenty});
    const ChangeRange change = changeRangeBounds(range);
    selectChangeRange(program.batchRecords, change.upper, change.lower, program.screenedRecords);
    showRecords(form.control(ids::resultList), program.screenedRecords);
    // Gets the same batch and range numbers the filters used, 0 when no button of a group is
    // checked.
    markNewEntries(program, form, batch, range);
}

void onChangeHeadingReleased(TenDayProgram& program, Form& form) {
    // With zero or one row there is nothing to reorder, so neither the list nor the marks are
    // redrawn.
    if (program.screenedRecords.size() <= 1)
        return;
    sortByTenDayChange(program.screenedRecords, 1,
                       static_cast<std::int64_t>(program.screenedRecords.size()));
    showRecords(form.control(ids::resultList), program.screenedRecords);
    // The marks are shown again after the rows move.
    showNewEntryMarks(program, form);
}

}  // namespace kestrum::tenday
