/*
 * Finds and marks the new entries in the result list. newEntryCodes runs the previous day's
 * ranking through the same batch and range selection and keeps the screened codes that selection
 * did not pick. markNewEntries stores that set in program.newEntries after a computation.
 * showNewEntryMarks, which is also called later after sorts and skin steps, reads the stored set
 * and styles the matching rows.
 */
#include "tenday/new_entries.h"

#include <algorithm>

#include "common/charset.h"
#include "common/form/form.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/screening.h"

namespace kestrum::tenday {

std::set<std::string> newEntryCodes(const TenDayRecords& screened,
                                    const TenDayRecords& previousRanking, int batch, int range) {
    std::set<std::string> codes;
    if (previousRanking.empty())
        return codes;
    // The batch bounds come from the previous ranking's first record, its largest inflow; the
    // empty check above keeps front() valid.
    const InflowBatch inflow = inflowBatchBounds(previousRanking.front().tenDayNetInflow, batch);
    const ChangeRange change = changeRangeBounds(range);
    TenDayRecords batchRecords, previousScreened;
    selectInflowBatch(previousRanking, inflow.upper, inflow.lower, batchRecords);
    selectChangeRange(batchRecords, change.upper, change.lower, previousScreened);
    std::set<std::string> before;
    for (const TenDayRecord& record : previousScreened)
        before.insert(record.code);
    // Example: if the previous selection picked {A, B} and screened holds A, C, C, the result is
    // {C}; the set drops the repeat.
    for (const TenDayRecord& record : screened) {
        if (before.count(record.code) == 0)
            codes.insert(record.code);
    }
    return codes;
}

Colour newEntryColour(int skinNumber) {
    // Dark blue on skin 1's orange-red list beside its black text; yellow on skin 2's dark
    // blue-green list beside its cyan text, and on the all-black list of any other number.
    return skinNumber == 1 ? 0x8B0000 : 0x00E6FF;
}

std::string newEntryToolTip(TradingDay previousDay) {
    return gbk("新进入（上一交易日 ") + monthDayText(previousDay) + gbk(" 不在此列）");
}

void markNewEntries(TenDayProgram& program, Form& form, int batch, int range) {
    // Cleared first, so with no previous day the set stays empty and showNewEntryMarks marks
    // nothing.
    program.newEntries.clear();
    if (program.previousDay)
        program.newEntries =
            newEntryCodes(program.screenedRecords, program.previousDay->records, batch, range);
    showNewEntryMarks(program, form);
}

void showNewEntryMarks(TenDayProgram& program, Form& form) {
    if (program.newEntries.empty() || !program.previousDay)
        return;
    Control& list = form.control(ids::resultList);
    const RowStyle marked{newEntryColour(program.skin.skinNumber()),
                          newEntryToolTip(program.previousDay->day)};
    // The bound is the smaller of the list's rows and the screened records, so the index stays
    // valid; row i is matched by screenedRecords[i]'s code.
    const int rows = std::min(list.rowCount(), static_cast<int>(program.screenedRecords.size()));
    for (int row = 0; row < rows; ++row) {
        if (program.newEntries.count(program.screenedRecords[static_cast<std::size_t>(row)].code))
            list.setRowStyle(row, marked);
    }
}

}  // namespace kestrum::tenday
