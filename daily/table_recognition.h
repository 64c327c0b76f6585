// Which of the three tables a text is, before it is stored: by the column titles of its
// heading that the computation reads, or, when the heading names none of them, by whether its
// data lines have what the table it was brought to needs. A text that is neither is refused,
// so that no table lands in the wrong slot and no slot loses its table to a stray text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

enum class DailyTable { FundFlow, PeriodStats, ProfitForecast };

// "资金流向", "阶段统计", "盈利预测" (GBK): the captions of the import labels.
std::string tableCaption(DailyTable table);

struct TableRecognition {
    std::optional<DailyTable> table;  // where the text goes; none when it is refused
    bool convertedFromUtf8 = false;   // the text came as UTF-8 and `text` is its GBK form
    std::string text;                 // what to store: the text, or its GBK form
    std::string refusal;              // GBK, why the text was refused; empty when taken
};

// A heading names a table when, among its fields (split at runs of blanks: spaces, tabs,
// ideographic spaces, a stray CR), column 2 is "代码" and the column the computation reads is
// titled as the finance software titles it: 6 "主力净流入", 10 "二十日涨跌幅", 8 "研报数".
// Other columns may be renamed or added after them. A text whose heading names no table goes
// to `broughtTo` (the label it came through; none for a dropped file) when every data line has
// at least as many fields as that table reads and a stock code (six digits) in column 2.
// A text in UTF-8 (valid UTF-8 with other than ASCII in it, an optional byte-order mark) whose
// GBK form is recognised is taken in its GBK form.
TableRecognition recogniseTable(std::string text, std::optional<DailyTable> broughtTo);

// The data lines the computation will read: those with enough fields for the table.
std::size_t tableRowCount(std::string_view text, DailyTable table);

}  // namespace kestrum
