/*
 * Fills a list view with one row per record, in record order: code, name, price and ten-day change
 * as single-precision text, and the inflow formatted as an amount. The rows replace the view's
 * contents in one call.
 */
#include "tenday/show_records.h"

#include "common/form/form.h"
#include "common/number_text.h"

namespace kestrum {

void showRecords(Control& listView, const TenDayRecords& records) {
    std::vector<ListRow> rows;
    rows.reserve(records.size());
    for (const TenDayRecord& record : records) {
        rows.push_back({record.code, record.name, singleToText(record.price),
                        singleToText(record.tenDayChange), formatAmount(record.tenDayNetInflow)});
    }
    listView.replaceRows(std::move(rows));
}

}  // namespace kestrum
