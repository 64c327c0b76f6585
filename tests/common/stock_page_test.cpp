/*
 * Checks how a stock code maps to its market and to the quote page address built from it. Blanks
 * around the code are dropped first. The code must then be exactly six ASCII digits, and its first
 * digit picks the market.
 */
#include "common/stock_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrum {
namespace {

TEST(StockPage, MarketAndAddressOfEveryFirstDigit) {
    struct Case {
        const char* name;
        std::string code;
        std::optional<StockMarket> market;
        std::string address;
    };
    // First digits 6 and 9 give Shanghai, 0, 2 and 3 give Shenzhen, and 4 and 8 give Beijing,
    // while 1, 5 and 7 give no market. Letters, path characters, non-ASCII digits, an embedded nul
    // or a length other than six are refused.
    const Case cases[] = {
        {"shanghai main board", "600000", StockMarket::Shanghai,
         "https://quote.eastmoney.com/sh600000.html"},
        {"shanghai b share", "900901", StockMarket::Shanghai,
         "https://quote.eastmoney.com/sh900901.html"},
        {"shenzhen main board", "000001", StockMarket::Shenzhen,
         "https://quote.eastmoney.com/sz000001.html"},
        {"shenzhen b share", "200002", StockMarket::Shenzhen,
         "https://quote.eastmoney.com/sz200002.html"},
        {"shenzhen growth board", "300750", StockMarket::Shenzhen,
         "https://quote.eastmoney.com/sz300750.html"},
        {"beijing from 4", "430047", StockMarket::Beijing,
         "https://quote.eastmoney.com/bj430047.html"},
        {"beijing from 8", "830799", StockMarket::Beijing,
         "https://quote.eastmoney.com/bj830799.html"},
        {"blanks around the code", "  600000 ", StockMarket::Shanghai,
         "https://quote.eastmoney.com/sh600000.html"},
        {"first digit 1", "100000", std::nullopt, ""},
        {"first digit 5", "510300", std::nullopt, ""},
        {"first digit 7", "700000", std::nullopt, ""},
        {"empty", "", std::nullopt, ""},
        {"only blanks", "   ", std::nullopt, ""},
        {"five digits", "60000", std::nullopt, ""},
        {"seven digits", "6000001", std::nullopt, ""},
        {"market letters in front", "sh600000", std::nullopt, ""},
        {"letter inside", "60a000", std::nullopt, ""},
        {"path characters", "6/../0", std::nullopt, ""},
        {"full-width digits", "\xA3\xB6\xA3\xB0\xA3\xB0", std::nullopt, ""},
        {"digits then a nul", std::string("60000\0", 6), std::nullopt, ""},
    };
    // Both calls run on every case, so a code refused a market also gets an empty address. A valid
    // code's address carries the market prefix and the trimmed code.
    for (const Case& c : cases) {
        EXPECT_EQ(stockMarket(c.code), c.market) << c.name;
        EXPECT_EQ(stockPageAddress(c.code), c.address) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
