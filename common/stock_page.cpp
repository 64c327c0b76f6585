/*
 * Maps a six-digit stock code to its market by the first digit and builds the quote page address
 * from that market's prefix and the code. Both public functions trim surrounding spaces
 * themselves. So " 600000 " is a Shanghai code, and its address takes "sh" followed by the six
 * digits alone.
 */
#include "common/stock_page.h"

namespace kestrum {
namespace {

// Only the space character goes, so a code ending in a tab or line break fails the six-digit
// check.
std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool isSixDigits(std::string_view code) {
    if (code.size() != 6)
        return false;
    for (char c : code) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

const char* marketPrefix(StockMarket market) {
    switch (market) {
        case StockMarket::Shanghai:
            return "sh";
        case StockMarket::Shenzhen:
            return "sz";
        case StockMarket::Beijing:
            return "bj";
    }
    // Reached only for a value outside the three markets.
    return "";
}

}  // namespace

std::optional<StockMarket> stockMarket(std::string_view code) {
    code = trimSpaces(code);
    if (!isSixDigits(code))
        return std::nullopt;
    // For example, "300750" starts with '3' and is Shenzhen, while "100000" falls to the default
    // and has no market.
    switch (code.front()) {
        case '6':
        case '9':
            return StockMarket::Shanghai;
        case '0':
        case '2':
        case '3':
            return StockMarket::Shenzhen;
        case '4':
        case '8':
            return StockMarket::Beijing;
        default:
            return std::nullopt;
    }
}

std::string stockPageAddress(std::string_view code) {
    const std::optional<StockMarket> market = stockMarket(code);
    if (!market)
        return {};
    // The code is trimmed again here, because stockMarket trimmed only its own copy.
    return "https://quote.eastmoney.com/" + std::string(marketPrefix(*market)) +
           std::string(trimSpaces(code)) + ".html";
}

}  // namespace kestrum
