// The rows of a quote page read the long way: the body turned into GBK text, parsed into a
// JsonDocument and read field by field through member paths, each text then turned into a
// number. readQuotePage must give exactly this; tests and the fuzz target compare the two.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "tenday/json_document.h"
#include "tenday/quote_page.h"
#include "tenday/text_codecs.h"

namespace kestrum::reference {

inline std::optional<QuotePage> readQuotePageByPaths(std::string_view body) {
    JsonDocument document;
    if (!document.parse(utf8ToAnsi(body)))
        return std::nullopt;
    QuotePage page;
    const std::int32_t rows = document.count("data.diff");
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::string prefix = "data.diff[" + std::to_string(row) + "].";
        QuotePageRow read;
        read.record.code = document.getText(prefix + "f12");
        read.record.name = document.getText(prefix + "f14");
        read.record.price = textToSingle(document.getText(prefix + "f2"));
        read.record.tenDayChange = textToSingle(document.getText(prefix + "f160"));
        read.record.tenDayNetInflow = textToInt64(document.getText(prefix + "f174"));
        read.dataTime = textToInt64(document.getText(prefix + "f124"));
        page.rows.push_back(read);
        if (isBelowMinimumInflow(read.record.tenDayNetInflow))
            break;
    }
    return page;
}

// Where two readings of a page differ, in words; empty when they agree bit for bit.
inline std::string differenceBetween(const std::optional<QuotePage>& a,
                                     const std::optional<QuotePage>& b) {
    if (a.has_value() != b.has_value())
        return a ? "only the first is a ranking" : "only the second is a ranking";
    if (!a)
        return {};
    if (a->rows.size() != b->rows.size())
        return "rows " + std::to_string(a->rows.size()) + " and " + std::to_string(b->rows.size());
    auto bits = [](float value) {
        std::uint32_t out = 0;
        static_assert(sizeof out == sizeof value);
        std::memcpy(&out, &value, sizeof out);
        return out;
    };
    for (std::size_t i = 0; i < a->rows.size(); ++i) {
        const QuotePageRow& x = a->rows[i];
        const QuotePageRow& y = b->rows[i];
        const std::string where = "row " + std::to_string(i) + ": ";
        if (x.record.code != y.record.code)
            return where + "code";
        if (x.record.name != y.record.name)
            return where + "name";
        if (bits(x.record.price) != bits(y.record.price))
            return where + "price";
        if (bits(x.record.tenDayChange) != bits(y.record.tenDayChange))
            return where + "change";
        if (x.record.tenDayNetInflow != y.record.tenDayNetInflow)
            return where + "inflow";
        if (x.dataTime != y.dataTime)
            return where + "data time";
    }
    return {};
}

}  // namespace kestrum::reference
