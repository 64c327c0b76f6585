// New entries: the screened stocks that the same batch and range did not pick on the previous
// kept trading day. Their rows in the right list get a text colour and a tip of their own;
// their texts, and so the export, stay as they are.
#pragma once

#include <set>
#include <string>

#include "common/form/window_definition.h"
#include "common/history/trading_day.h"
#include "tenday/tenday_record.h"

namespace kestrum {
class Form;
namespace tenday {

struct TenDayProgram;

// The codes of `screened` that batch `batch` and range `range` (the radio buttons' numbers, as
// computeScreening reads them) do not pick from `previousRanking`, whose batches are its own
// halves of its own largest inflow. An empty previous ranking marks nothing.
std::set<std::string> newEntryCodes(const TenDayRecords& screened,
                                    const TenDayRecords& previousRanking, int batch, int range);

// The marked rows' text colour in a skin: it reads well on the skin's list background and
// differs from the list's own text colour.
Colour newEntryColour(int skinNumber);

// "新进入（上一交易日 12-10 不在此列）"
std::string newEntryToolTip(TradingDay previousDay);

// After a computation: the new entries among the screened stocks, marked. Nothing is marked
// without a previous kept day.
void markNewEntries(TenDayProgram& program, Form& form, int batch, int range);

// The marks of the last computation shown again on the right list's rows, as they stand now
// (after a sort, or in a new skin).
void showNewEntryMarks(TenDayProgram& program, Form& form);

}  // namespace tenday
}  // namespace kestrum
