// Opens the quote page of the stock in a result list's row, the code being the row's first
// column (every result list of both programs puts it there).
#pragma once

#include <string_view>

#include "common/form/form.h"

namespace kestrum {

// A row whose code has no market (an empty row, a code that fits no market) opens nothing.
void openStockPage(Form& form, std::string_view listName, int row);

// The double-click handler of a list view that opens its rows' pages.
RowHandler openStockPageOfRow(std::string_view listName);

}  // namespace kestrum
