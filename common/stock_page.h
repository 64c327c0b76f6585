// Where a stock's quote page lives: the market a code trades on and the public page for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

enum class StockMarket { Shanghai, Shenzhen, Beijing };

// The market of a six-digit code, by its first digit: 6 or 9 Shanghai, 0, 2 or 3 Shenzhen,
// 4 or 8 Beijing. Spaces around the code are ignored. Anything else (empty, not six ASCII
// digits, another first digit) has no market.
std::optional<StockMarket> stockMarket(std::string_view code);

// The quote page of the code, e.g. "https://quote.eastmoney.com/sh600000.html", or the empty
// text for a code without a market. Only the six digits reach the address.
std::string stockPageAddress(std::string_view code);

}  // namespace kestrum
