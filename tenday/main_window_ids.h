// kestrum_xun's main window: each control's name in the window definition, by what the
// control is for. Handlers, shared code and tests name controls only through this table.
#pragma once

#include <string_view>

namespace kestrum::tenday::ids {

// The ranking loaded at start, with its column titles.
inline constexpr std::string_view quoteList = "超级列表框1";
inline constexpr std::string_view quoteCodeHeading = "标签1";    // "代码"
inline constexpr std::string_view quoteNameHeading = "标签2";    // "名称"
inline constexpr std::string_view quotePriceHeading = "标签3";   // "价格"
inline constexpr std::string_view quoteChangeHeading = "标签4";  // "涨幅"
inline constexpr std::string_view quoteInflowHeading = "标签5";  // "净流入"

// The inflow batch: five radio buttons, each with the label that stands as its caption.
inline constexpr std::string_view batchFrame = "外形框1";
inline constexpr std::string_view batchTitle = "标签19";  // "资金:大到小"
inline constexpr std::string_view batchFirst = "单选框1";
inline constexpr std::string_view batchSecond = "单选框2";
inline constexpr std::string_view batchThird = "单选框3";
inline constexpr std::string_view batchFourth = "单选框4";
inline constexpr std::string_view batchFifth = "单选框5";
inline constexpr std::string_view batchFirstLabel = "标签7";    // "第一"
inline constexpr std::string_view batchSecondLabel = "标签8";   // "第二"
inline constexpr std::string_view batchThirdLabel = "标签9";    // "第三"
inline constexpr std::string_view batchFourthLabel = "标签10";  // "第四"
inline constexpr std::string_view batchFifthLabel = "标签11";   // "第五"
inline constexpr std::string_view batchSeparator = "分隔条1";

// The ten-day change range, likewise.
inline constexpr std::string_view rangeFrame = "外形框2";
inline constexpr std::string_view rangeTitle = "标签20";  // "涨幅:大到小"
inline constexpr std::string_view rangeBelowZero = "单选框6";
inline constexpr std::string_view rangeZeroToTwenty = "单选框7";
inline constexpr std::string_view rangeAboveTwenty = "单选框8";
inline constexpr std::string_view rangeBelowZeroLabel = "标签12";     // "<0"
inline constexpr std::string_view rangeZeroToTwentyLabel = "标签13";  // "0-20"
inline constexpr std::string_view rangeAboveTwentyLabel = "标签14";   // ">20"
inline constexpr std::string_view rangeSeparator = "分隔条2";

inline constexpr std::string_view computeLabel = "标签_计算";  // "计算"

// The screened stocks, with their column titles and the two sorting headings.
inline constexpr std::string_view resultList = "超级列表框2";
inline constexpr std::string_view resultCodeHeading = "标签16";   // "代码"
inline constexpr std::string_view resultNameHeading = "标签17";   // "名称"
inline constexpr std::string_view resultPriceHeading = "标签18";  // "价格"
inline constexpr std::string_view changeSortHeading = "标签6";    // "涨幅▼"
inline constexpr std::string_view inflowSortHeading = "标签15";   // "净流入▼"

// The bottom row.
inline constexpr std::string_view exportLabel = "标签21";    // "导出"
inline constexpr std::string_view musicLabel = "标签0";      // empty until the music plays
inline constexpr std::string_view skinLabel = "标签_皮肤";   // "★"
inline constexpr std::string_view aboutLabel = "标签_关于";  // "关于"

// Under the left list: how the last quote load went.
inline constexpr std::string_view statusLine = "标签_状态";

}  // namespace kestrum::tenday::ids
