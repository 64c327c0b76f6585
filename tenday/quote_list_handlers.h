// The quote list load of kestrum_xun's main window, at start and on F5.
#pragma once

namespace kestrum {
class Form;
namespace tenday {

struct TenDayProgram;

// At start and on F5: loads the ranking (up to 100 pages) into allRecords and shows it in
// the left list; the batch and the right list, which belong to an earlier ranking, are
// emptied, and the status label tells how the load went. The requests run away from the
// user-interface thread (Services::runInBackground), so the window repaints and can be closed
// meanwhile; closing it abandons the load. While the pages come in, the music label tells how far
// the load is; it gets its caption back when the list shows. Afterwards program.allRecords and
// program.lastQuoteLoad hold what came (isWholeRanking says whether it is all of it).
void loadAndShowQuoteList(TenDayProgram& program, Form& form);

}  // namespace tenday
}  // namespace kestrum
