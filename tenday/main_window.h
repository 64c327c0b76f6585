// The main window of kestrum_xun: the program-wide state it owns, its definition, and its
// created and will-be-destroyed handlers. Each feature's handlers live in a file of their own
// and are bound in main_window_definition.cpp.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/form/window_definition.h"
#include "common/history/ranking_history.h"
#include "common/http_transport.h"
#include "common/program/program_base.h"
#include "tenday/load_memory.h"
#include "tenday/quote_list.h"
#include "tenday/tenday_record.h"

namespace kestrum {

class FileSystem;
class Services;

namespace tenday {

// Alive from program start to the exit clean-up; created empty.
struct TenDayProgram : ProgramBase {
    TenDayProgram(Services& services, FileSystem& files);

    TenDayRecords allRecords;  // the ranking as loaded at start (or by F5)
    // How the load behind allRecords went: its ending, data time and rows (the status line
    // says it in words); isWholeRanking tells whether allRecords is the whole ranking.
    QuoteLoadResult lastQuoteLoad;
    TenDayRecords batchRecords;             // the inflow batch of the last computation
    TenDayRecords screenedRecords;          // its stocks in the change range: the right list
    HttpTransportFactory newHttpTransport;  // the quote requests' transport; none loads nothing
    std::string quoteBase = quoteServiceBase();

    // The kept rankings (common/history/ranking_history.h); none keeps and recalls nothing.
    std::unique_ptr<RankingHistory> history;
    // The ranking kept for the trading day before the one allRecords holds, if any.
    std::optional<KeptDay> previousDay;
    // The right list's stocks that were not in the same batch and range on that day (codes).
    std::set<std::string> newEntries;
};

WindowDefinition mainWindow(TenDayProgram& program);

void onMainWindowCreated(TenDayProgram& program, Form& form);
void onMainWindowDestroying(TenDayProgram& program, Form& form);
// "★": the next colour skin.
void onSkinLabelPressed(TenDayProgram& program, Form& form);

}  // namespace tenday
}  // namespace kestrum
