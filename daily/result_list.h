// The result list and the three sorting headings above it.
#pragma once

#include <vector>

#include "daily/daily_record.h"
#include "daily/result_rows.h"

namespace kestrum {

class Form;

namespace daily {

struct DailyProgram;

// Empties the list and shows one row per record, in the table's order.
void showResultRecords(Form& form, const DailyRecordTable& table);
// The same from texts already made (by the worker, off the user-interface thread), moved in
// whole. Returns the rows the list showed before, for the caller to free.
std::vector<ResultRowTexts> showResultRows(Form& form, std::vector<ResultRowTexts> rows);

// "二十日涨跌幅▼", "主力净流入▼", "研报数▼": sort resultRecords, then show it, whatever its
// length.
void onTwentyDayChangeHeadingPressed(DailyProgram& program, Form& form);
void onNetInflowHeadingPressed(DailyProgram& program, Form& form);
void onReportCountHeadingPressed(DailyProgram& program, Form& form);

}  // namespace daily
}  // namespace kestrum
