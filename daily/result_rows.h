// The texts a result list row shows for one record.
#pragma once

#include <string>
#include <vector>

#include "daily/daily_record.h"

namespace kestrum {

inline constexpr std::size_t kResultColumns = 7;
// kResultColumns texts; a list row as the form takes it (ListRow).
using ResultRowTexts = std::vector<std::string>;

// Code, name, price, today's change, net inflow followed by "亿", twenty-day change, reports.
ResultRowTexts resultRowTexts(const DailyRecord& record);

}  // namespace kestrum
