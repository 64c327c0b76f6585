// The work of one "计算": parse and join the three tables, screen, and order the result by
// twenty-day change. Pure; the worker thread runs it on copies of the inputs.
#pragma once

#include <string>

#include "daily/daily_record.h"
#include "daily/screening.h"
#include "daily/shared_text.h"

namespace kestrum {

class Cancellation;

struct ComputationInput {
    SharedText fundFlowText;
    SharedText periodStatsText;
    SharedText profitForecastText;
    TwentyDayRange range = TwentyDayRange::None;
};

struct ComputationOutcome {
    DailyRecordTable fundFlowRecords;
    // False when the fund-flow table gave fewer than two records: nothing was screened.
    bool screened = false;
    DailyRecordTable resultRecords;  // sorted by twenty-day change, smallest first; empty
                                     // when nothing was screened
};

// The sort draws its pivots from the calling thread's generator. Once a given cancellation is
// cancelled every step ends within a few thousand rows and the outcome is incomplete (nobody
// wants it any more).
ComputationOutcome computeOutcome(const ComputationInput& input,
                                  const Cancellation* cancellation = nullptr);

}  // namespace kestrum
