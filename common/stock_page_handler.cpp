/*
 * Reads the code from a list row's first column, turns it into a quote page address and asks the
 * form's services to open it. The handler keeps its own copy of the list name.
 */
#include "common/stock_page_handler.h"

#include <string>

#include "common/form/services.h"
#include "common/stock_page.h"

namespace kestrum {

void openStockPage(Form& form, std::string_view listName, int row) {
    const std::string address = stockPageAddress(form.control(listName).cell(row, 0));
    if (!address.empty())
        form.services().openDocument(address);
}

RowHandler openStockPageOfRow(std::string_view listName) {
    return [name = std::string(listName)](Form& form, int row) { openStockPage(form, name, row); };
}

}  // namespace kestrum
