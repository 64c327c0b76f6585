// Which screened stocks are new: those the same batch and range did not pick from the ranking
// of the previous kept trading day, whose batches are halves of that day's own largest inflow.
#include "tenday/new_entries.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/charset.h"

namespace kestrum {
namespace {

TenDayRecord stock(const char* code, std::int64_t inflow, float change) {
    return {code, gbk("股票"), 10.0f, change, inflow};
}

TEST(NewEntries, AreTheStocksTheSameChoiceDidNotPickTheDayBefore) {
    // The day before: the largest inflow 800M, so "第一" is (400M, 800M] and "第二" is
    // (200M, 400M].
    const TenDayRecords dayBefore = {
        stock("TOP", 800000000, 1.0f),     // 第一, 0-20
        stock("KEPT", 500000000, -2.0f),   // 第一, <0
        stock("RANGE", 450000000, 5.0f),   // 第一, 0-20
        stock("BATCH", 350000000, -1.0f),  // 第二, <0
        stock("EDGE", 400000000, -3.0f),   // exactly 400M: 第二, not 第一
        stock("ZERO", 300000000, 0.0f),    // a change of 0 is in "<0"
    };
    using Codes = std::set<std::string>;
    const struct {
        const char* name;
        TenDayRecords screened;
        TenDayRecords previous;
        int batch, range;
        Codes expected;
    } cases[] = {
        {"in the same batch and range the day before: not new",
         {stock("KEPT", 600000000, -1.0f)},
         dayBefore,
         1,
         1,
         {}},
        {"not in the ranking the day before: new",
         {stock("FRESH", 600000000, -1.0f), stock("KEPT", 550000000, -1.0f)},
         dayBefore,
         1,
         1,
         {"FRESH"}},
        {"in another batch the day before: new",
         {stock("BATCH", 420000000, -1.0f)},
         dayBefore,
         1,
         1,
         {"BATCH"}},
        {"in another range the day before: new",
         {stock("RANGE", 420000000, -1.0f)},
         dayBefore,
         1,
         1,
         {"RANGE"}},
        {"on a band's upper bound the day before: in the lower batch",
         {stock("EDGE", 700000000, -1.0f)},
         dayBefore,
         1,
         1,
         {"EDGE"}},
        {"the same choice in the second batch",
         {stock("EDGE", 1, -1.0f), stock("BATCH", 1, -1.0f), stock("ZERO", 1, -1.0f),
          stock("KEPT", 1, -1.0f)},
         dayBefore,
         2,
         1,
         {"KEPT"}},
        {"the same choice in range 0-20",
         {stock("TOP", 1, 3.0f), stock("RANGE", 1, 3.0f)},
         dayBefore,
         1,
         2,
         {}},
        {"nothing screened the day before in that choice: every stock is new",
         {stock("TOP", 1, 30.0f)},
         dayBefore,
         1,
         3,
         {"TOP"}},
        {"no ranking the day before marks nothing",
         {stock("FRESH", 600000000, -1.0f)},
         {},
         1,
         1,
         {}},
        {"no stock screened today", {}, dayBefore, 1, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tenday::newEntryCodes(c.screened, c.previous, c.batch, c.range), c.expected)
            << c.name;
    }
}

TEST(NewEntries, TipNamesThePreviousDayAndColoursDifferFromEachSkinsText) {
    EXPECT_EQ(gbkToUtf8(tenday::newEntryToolTip(20241210)), "新进入（上一交易日 12-10 不在此列）");
    // Skin 1 lists black on orange-red, skin 2 cyan on dark blue-green.
    EXPECT_NE(tenday::newEntryColour(1), 0x000000u);
    EXPECT_NE(tenday::newEntryColour(2), 0xD5F710u);
    EXPECT_NE(tenday::newEntryColour(1), tenday::newEntryColour(2));
}

}  // namespace
}  // namespace kestrum
