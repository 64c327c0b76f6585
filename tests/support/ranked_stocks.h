// A small ten-day ranking for the keyboard tests of every backend, and what they read back:
// the codes in a list and the text "导出" writes of the ten-day result list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "tenday/main_window.h"

namespace kestrum {

// Six stocks, 600000 to 600005, by falling inflow; with the second inflow batch and the range
// above 20 % chosen, "计算" shows 600002, 600003 and 600005.
inline void addSixRankedStocks(tenday::TenDayProgram& program) {
    const std::pair<std::int64_t, float> stocks[] = {{800000000, 3},     {450000000, -12},
                                                     {400000000, 21},    {300000000, 22.5f},
                                                     {250000000, -4.1f}, {210000000, 25}};
    int n = 0;
    for (const auto& [inflow, change] : stocks) {
        const std::string code = std::to_string(600000 + n++);
        program.allRecords.push_back({code, gbk("股票") + code, 10.5f, change, inflow});
    }
}

inline std::vector<std::string> codesIn(const Form& form, std::string_view list) {
    std::vector<std::string> codes;
    for (const ListRow& row : form.control(list).rows())
        codes.push_back(row[0]);
    return codes;
}

// Code and name of each row, a tab between them, CR LF between the rows.
inline std::string exportOf(const Form& form, std::string_view list) {
    std::string text;
    for (const ListRow& row : form.control(list).rows()) {
        if (!text.empty())
            text += "\r\n";
        text += row[0] + "\t" + row[1];
    }
    return text;
}

}  // namespace kestrum
