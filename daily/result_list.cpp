/*
 * Fills the result list from records or from ready texts, and sorts from the three headings. Each
 * heading sorts program.resultRecords in place, then rebuilds every row text from the sorted table
 * on the user-interface thread.
 */
#include "daily/result_list.h"

#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"

namespace kestrum::daily {
namespace {

template <typename Sort>
void sortAndShow(DailyProgram& program, Form& form, Sort sort) {
    // Sorts the range 1 to the record count, as computeOutcome does, but passes no check for
    // stopping.
    sort(program.resultRecords, 1, static_cast<std::int64_t>(program.resultRecords.size()));
    showResultRecords(form, program.resultRecords);
}

}  // namespace

void showResultRecords(Form& form, const DailyRecordTable& table) {
    std::vector<ResultRowTexts> rows;
    rows.reserve(table.size());
    for (const DailyRecord& record : table)
        rows.push_back(resultRowTexts(record));
    showResultRows(form, std::move(rows));
}

// replaceRows hands back the old rows; finishComputation keeps them for the worker to free, while
// showResultRecords drops them here.
std::vector<ResultRowTexts> showResultRows(Form& form, std::vector<ResultRowTexts> rows) {
    return form.control(ids::resultList).replaceRows(std::move(rows));
}

void onTwentyDayChangeHeadingPressed(DailyProgram& program, Form& form) {
    sortAndShow(program, form, sortByTwentyDayChange);
}

void onNetInflowHeadingPressed(DailyProgram& program, Form& form) {
    sortAndShow(program, form, sortByNetInflow);
}

void onReportCountHeadingPressed(DailyProgram& program, Form& form) {
    sortAndShow(program, form, sortByReportCount);
}

}  // namespace kestrum::daily
