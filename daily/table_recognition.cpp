/*
 * Decides which of the three tables a text is and gives back the text to store or a GBK refusal.
 * readHeading splits the first line into fields and, for each entry of kLayouts, checks whether
 * the title the computation reads stands in that table's column. recogniseGbk takes a single named
 * table, refuses several or a title in the wrong column, and otherwise falls back to checking the
 * data lines against the label the text came through. recogniseTable first reads the text as GBK
 * and tries a UTF-8 to GBK conversion only when that heading names nothing.
 */
#include "daily/table_recognition.h"

#include <array>
#include <vector>

#include "common/charset.h"
#include "common/gbk_text.h"
#include "daily/table_join.h"
#include "daily/table_text.h"

namespace kestrum {
namespace {

struct TableLayout {
    DailyTable table;
    const char* caption;  // UTF-8
    std::size_t column;   // 1-based column the computation reads last
    const char* title;    // that column's title, UTF-8
};

// The entries must stay in the order of DailyTable, because layoutOf indexes this array by the
// enum's value (FundFlow 0, PeriodStats 1, ProfitForecast 2).
constexpr std::array<TableLayout, 3> kLayouts{{
    {DailyTable::FundFlow, "资金流向", kFundFlowColumns, "主力净流入"},
    {DailyTable::PeriodStats, "阶段统计", kPeriodStatsColumns, "二十日涨跌幅"},
    {DailyTable::ProfitForecast, "盈利预测", kProfitForecastColumns, "研报数"},
}};

const TableLayout& layoutOf(DailyTable table) {
    return kLayouts[static_cast<std::size_t>(table)];
}

// A blank of a heading at `index`: space, tab, CR or the ideographic space A1 A1.
std::size_t blankLength(std::string_view text, std::size_t index) {
    // The caller keeps `index` below the text's size; only the second byte of the ideographic
    // space needs its own bounds check.
    const char c = text[index];
    if (c == ' ' || c == '\t' || c == '\r')
        return 1;
    if (c == '\xA1' && index + 1 < text.size() && text[index + 1] == '\xA1')
        return 2;
    return 0;
}

std::vector<std::string_view> headingFields(std::string_view text) {
    // Only the first line is the heading; CR also counts as a blank, so a CR left at the line's
    // end adds no field.
    const std::string_view heading = text.substr(0, lineBoundsAt(text, 0).end);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < heading.size();) {
        if (const std::size_t blank = blankLength(heading, i)) {
            if (i > start)
                fields.push_back(heading.substr(start, i - start));
            i += blank;
            start = i;
        } else {
            // Steps over a whole character, so a blank is looked for only where a character
            // starts.
            i += characterLength(heading, i);
        }
    }
    if (start < heading.size())
        fields.push_back(heading.substr(start));
    return fields;
}

struct HeadingVerdict {
    std::vector<DailyTable> named;
    std::string misplaced;  // GBK: a title the computation reads, found in another column
};

HeadingVerdict readHeading(std::string_view text) {
    const std::vector<std::string_view> fields = headingFields(text);
    HeadingVerdict verdict;
    for (const TableLayout& layout : kLayouts) {
        const std::string title = gbk(layout.title);
        std::size_t foundAt = 0;
        // The search stops once the title is found in the layout's own column; otherwise `foundAt`
        // ends as the last column holding it. With "研报数" in fields 3 and 8 it stops at 8 and names
        // the table; found only in field 5, it gives "在第5列，计算读的是第8列". Only the first misplaced
        // title is reported.
        for (std::size_t i = 0; i < fields.size() && foundAt != layout.column; ++i) {
            if (fields[i] == title)
                foundAt = i + 1;
        }
        if (foundAt == layout.column)
            verdict.named.push_back(layout.table);
        else if (foundAt != 0 && verdict.misplaced.empty())
            verdict.misplaced = gbk("“") + title + gbk("”在第") + std::to_string(foundAt) +
                                gbk("列，计算读的是第") + std::to_string(layout.column) + gbk("列");
    }
    return verdict;
}

bool isStockCode(std::string_view field) {
    if (field.size() != 6)
        return false;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Empty when every data line has what the table needs, else why not (GBK).
std::string dataLinesProblem(std::string_view text, DailyTable table) {
    const TableLayout& layout = layoutOf(table);
    std::vector<std::string_view> lines;
    splitTableLineViews(text, lines);
    // Sized for ten fields, the largest of the columns any layout reads (6, 10, 8).
    std::array<std::string_view, kPeriodStatsColumns> fields;  // the most any table reads
    std::size_t dataLines = 0;
    for (const std::string_view line : lines) {
        // At most `layout.column` fields are filled, so a count below it means the line is too
        // short. The heading is not among `lines`.
        const std::size_t count = leadingLineFields(line, std::span(fields.data(), layout.column));
        if (count == 0)
            continue;  // blanks only
        ++dataLines;
        // Column 2 is `fields[1]`. The number in the refusal counts only lines that have fields,
        // so blank lines do not shift it.
        if (count < layout.column || !isStockCode(fields[1]))
            return gbk("认不出标题行，第") + std::to_string(dataLines) + gbk("个数据行也不是“") +
                   gbk(layout.caption) + gbk("”的数据（至少") + std::to_string(layout.column) +
                   gbk("列，第2列是六位股票代码）");
    }
    if (dataLines == 0)
        return gbk("认不出标题行，也没有数据行");
    return {};
}

// Pure ASCII returns false, since it reads the same in GBK and needs no conversion. Any byte from
// 0x80 up that is no accepted lead byte, or a lead without enough continuation bytes, also returns
// false.
bool isUtf8Text(std::string_view text) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii;
}

TableRecognition recogniseGbk(std::string text, std::optional<DailyTable> broughtTo) {
    TableRecognition result;
    const HeadingVerdict heading = readHeading(text);
    // The checks run in this order, so a heading's verdict always wins over the label it was
    // brought to; the data lines are checked only when the heading gives neither a table nor a
    // misplaced title.
    if (heading.named.size() == 1) {
        result.table = heading.named.front();
    } else if (heading.named.size() > 1) {
        result.refusal = gbk("标题行同时像几张表，认不出是哪一张");
    } else if (!heading.misplaced.empty()) {
        result.refusal = heading.misplaced;
    } else if (!broughtTo) {
        result.refusal = gbk("标题行里没有“主力净流入”“二十日涨跌幅”“研报数”，认不出是哪张表");
    } else if (std::string problem = dataLinesProblem(text, *broughtTo); !problem.empty()) {
        result.refusal = std::move(problem);
    } else {
        result.table = broughtTo;
    }
    if (result.table)
        result.text = std::move(text);
    return result;
}

}  // namespace

std::string tableCaption(DailyTable table) {
    return gbk(layoutOf(table).caption);
}

TableRecognition recogniseTable(std::string text, std::optional<DailyTable> broughtTo) {
    if (text.empty()) {
        TableRecognition empty;
        empty.refusal = gbk("没有内容");
        return empty;
    }
    // A text whose heading already names a table as GBK is never converted.
    if (readHeading(text).named.empty()) {
        std::string_view utf8(text);
        const bool byteOrderMark = utf8.starts_with("\xEF\xBB\xBF");
        if (byteOrderMark)
            utf8.remove_prefix(3);
        if (isUtf8Text(utf8)) {
            TableRecognition converted = recogniseGbk(utf8ToGbk(utf8), broughtTo);
            converted.convertedFromUtf8 = converted.table.has_value();
            // Without a byte-order mark, a failed UTF-8 reading falls through to the GBK reading.
            // With the mark, the converted result, refusal included, is final. `convertedFromUtf8`
            // is set only when the converted text was taken.
            if (converted.table || byteOrderMark)
                return converted;
        }
    }
    return recogniseGbk(std::move(text), broughtTo);
}

std::size_t tableRowCount(std::string_view text, DailyTable table) {
    const std::size_t columns = layoutOf(table).column;
    std::vector<std::string_view> lines;
    splitTableLineViews(text, lines);
    std::array<std::string_view, kPeriodStatsColumns> fields;
    std::size_t rows = 0;
    for (const std::string_view line : lines) {
        // Since at most `columns` fields are filled, equality means the line has at least that
        // many.
        if (leadingLineFields(line, std::span(fields.data(), columns)) == columns)
            ++rows;
    }
    return rows;
}

}  // namespace kestrum
