// kestrum_xun: the ten-day screener's main window on the backend this executable links.
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/history/ranking_history.h"
#include "common/platform/backend.h"
#include "tenday/main_window.h"

int main(int argc, char** argv) {
    using namespace kestrum;
    std::unique_ptr<Backend> backend = makeBackend(argc, argv);
    FileSystem& files = backend->files();
    // From here on, relative paths resolve against the program's folder, whatever folder it was
    // started from.
    files.setCurrentDirectory(files.programFolder());

    tenday::TenDayProgram program(backend->services(), files);
    program.layout = backend->installLayout();
    program.quoteBase = quoteServiceBase(backend->environmentValue(kQuoteBaseVariable));
    program.newHttpTransport = backend->httpTransports();
    // Without a user data folder, no ranking history is opened.
    if (!program.layout.userDataFolder.empty())
        program.history = openRankingHistory(
            pathInFolder(program.layout.userDataFolder, rankingHistoryFileName()));
    // The definition's handlers hold program by reference; it lives until run returns.
    Form form(tenday::mainWindow(program), backend->services());
    return backend->run(form);
}
