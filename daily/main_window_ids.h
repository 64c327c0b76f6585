// kestrum_ri's main window: each control's name in the window definition, by what the control
// is for. Handlers, shared code and tests name controls only through this table.
#pragma once

#include <string_view>

namespace kestrum::daily::ids {

// The three import labels (left button: a file, right button: the clipboard) and the edit box
// that shows the table imported last.
inline constexpr std::string_view fundFlowImport = "标签1";        // "资金流向"
inline constexpr std::string_view periodStatsImport = "标签2";     // "阶段统计"
inline constexpr std::string_view profitForecastImport = "标签3";  // "盈利预测"
inline constexpr std::string_view tableTextBox = "编辑框1";
// Under the edit box: what became of the last import.
inline constexpr std::string_view importStatus = "标签_导入状态";

// The twenty-day change range: three radio buttons, each with the label that stands as its
// caption.
inline constexpr std::string_view rangeFrame = "外形框2";
inline constexpr std::string_view rangeTitle = "标签20";  // "二十日涨跌幅:小到大"
inline constexpr std::string_view rangeBelowZero = "单选框6";
inline constexpr std::string_view rangeZeroToTwenty = "单选框7";
inline constexpr std::string_view rangeAboveTwenty = "单选框8";
inline constexpr std::string_view rangeBelowZeroLabel = "标签12";     // "<0"
inline constexpr std::string_view rangeZeroToTwentyLabel = "标签13";  // "0-20"
inline constexpr std::string_view rangeAboveTwentyLabel = "标签14";   // ">20"

inline constexpr std::string_view computeLabel = "标签_计算";  // "计算"

// The result list and the heading row above it; three of the headings sort the list.
inline constexpr std::string_view headingSeparator = "分隔条2";
inline constexpr std::string_view resultList = "超级列表框2";
inline constexpr std::string_view resultCodeHeading = "标签16";          // "代码"
inline constexpr std::string_view resultNameHeading = "标签17";          // "名称"
inline constexpr std::string_view resultPriceHeading = "标签18";         // "价格"
inline constexpr std::string_view resultChangeHeading = "标签6";         // "当日涨幅"
inline constexpr std::string_view netInflowSortHeading = "标签15";       // "主力净流入▼"
inline constexpr std::string_view twentyDayChangeSortHeading = "标签7";  // "二十日涨跌幅▼"
inline constexpr std::string_view reportCountSortHeading = "标签8";      // "研报数▼"

// The bottom row.
inline constexpr std::string_view exportLabel = "标签9";     // "导出"
inline constexpr std::string_view musicLabel = "标签0";      // empty until the music plays
inline constexpr std::string_view skinLabel = "标签99";      // "☆"
inline constexpr std::string_view aboutLabel = "标签_关于";  // "关于"

}  // namespace kestrum::daily::ids
