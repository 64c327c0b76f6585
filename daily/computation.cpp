/*
 * Joins the three table texts into fund-flow records, screens them by the chosen twenty-day range,
 * then sorts the result. The optional cancellation is checked after the join and inside the sort,
 * so a cancelled run returns an incomplete outcome early.
 */
#include "daily/computation.h"

#include "common/cancellation.h"
#include "daily/table_join.h"

namespace kestrum {

ComputationOutcome computeOutcome(const ComputationInput& input, const Cancellation* cancellation) {
    auto cancelled = [cancellation] {
        return cancellation != nullptr && cancellation->cancelled();
    };
    ComputationOutcome outcome;
    joinTables(input.fundFlowText.get(), input.periodStatsText.get(),
               input.profitForecastText.get(), outcome.fundFlowRecords, cancellation);
    // Too few joined records, or a cancellation during the join, returns with screened false and
    // an empty result, but the joined records are kept.
    if (outcome.fundFlowRecords.size() < kMinimumFundFlowRecords || cancelled())
        return outcome;
    outcome.screened = true;
    outcome.resultRecords = screenRecords(outcome.fundFlowRecords, input.range);
    // A huge table takes a while to sort; a close must not wait for it.
    sortByTwentyDayChange(outcome.resultRecords, 1,
                          static_cast<std::int64_t>(outcome.resultRecords.size()),
                          [&cancelled] { return !cancelled(); });
    return outcome;
}

}  // namespace kestrum
