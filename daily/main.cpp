// kestrum_ri: the daily screener's main window on the backend this executable links.
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/platform/backend.h"
#include "daily/main_window.h"

int main(int argc, char** argv) {
    using namespace kestrum;
    std::unique_ptr<Backend> backend = makeBackend(argc, argv);
    FileSystem& files = backend->files();
    files.setCurrentDirectory(files.programFolder());

    daily::DailyProgram program(backend->services(), files);
    program.layout = backend->installLayout();
    Form form(daily::mainWindow(program), backend->services());
    return backend->run(form);
}
