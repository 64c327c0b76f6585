// A double-click on a row of any result list opens that stock's quote page, and nothing for a
// row without a code of a known market.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "daily/main_window_ids.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"
#include "support/scripted_services.h"
#include "tenday/main_window_ids.h"

namespace kestrum {
namespace {

struct ResultList {
    const char* name;
    ProgramUnderTest program;
    std::string_view list;
};

TEST(OpenStock, DoubleClickOnARowOpensItsQuotePage) {
    const ResultList lists[] = {
        {"ranking of kestrum_xun", tenDayProgram(), tenday::ids::quoteList},
        {"screened stocks of kestrum_xun", tenDayProgram(), tenday::ids::resultList},
        {"result list of kestrum_ri", dailyProgram(), daily::ids::resultList},
    };
    // One row per market, then rows that open nothing.
    const std::vector<std::string> codes = {"601318", "300750", "830799", "", "510300", "abc"};
    for (const ResultList& under : lists) {
        ScriptedServices services;
        MemoryFileSystem files;
        auto running = under.program.start(services, files);
        Form& form = running->form();
        Control& list = form.control(under.list);
        for (const std::string& code : codes) {
            const int row = list.appendRow();
            list.setCell(row, 0, code);
            list.setCell(row, 1, "600000");  // only the code column counts
        }
        for (int row = static_cast<int>(codes.size()) - 1; row >= 0; --row)
            form.doubleClickRow(under.list, row);
        EXPECT_EQ(services.openedDocuments,
                  (std::vector<std::string>{"https://quote.eastmoney.com/bj830799.html",
                                            "https://quote.eastmoney.com/sz300750.html",
                                            "https://quote.eastmoney.com/sh601318.html"}))
            << under.name;
    }
}

}  // namespace
}  // namespace kestrum
