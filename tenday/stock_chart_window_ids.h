// The chart window of one stock: each control's name in the window definition, by what the
// control is for.
#pragma once

#include <string_view>

namespace kestrum::tenday::stock_chart_ids {

inline constexpr std::string_view dayValues = "标签_数值";    // the pointed day's values
inline constexpr std::string_view chart = "画板_走势";        // inflow bars and price line
inline constexpr std::string_view exportLabel = "标签_导出";  // "导出": the days as CSV

}  // namespace kestrum::tenday::stock_chart_ids
