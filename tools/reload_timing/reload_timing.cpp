// kestrum_reload_timing [RELOADS]: how long a reload (F5) of the ten-day window takes on this
// executable's backend, as the program does it: the window shows, loads the ranking from
// KESTRUM_QUOTE_BASE, then F5 is pressed RELOADS times (3 unless given), each time once the
// last reload is done. Prints one line, times in ms:
//
//     reload_ms 812 790 801 median 801
//
// and ends the process at once (no settings are written). bench/reload_ratio compares the
// Windows build under Wine with the Linux build against one slow server.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/form/form.h"
#include "common/platform/backend.h"
#include "tenday/main_window.h"
#include "tenday/quote_list.h"

int main(int argc, char** argv) {
    using namespace kestrum;
    std::unique_ptr<Backend> backend = makeBackend(argc, argv);
    const int reloads = argc > 1 ? std::max(1, std::atoi(argv[argc - 1])) : 3;
    FileSystem& files = backend->files();
    files.setCurrentDirectory(files.programFolder());

    tenday::TenDayProgram program(backend->services(), files);
    program.layout = backend->installLayout();
    program.quoteBase = quoteServiceBase(backend->environmentValue(kQuoteBaseVariable));
    program.newHttpTransport = backend->httpTransports();
    WindowDefinition definition = tenday::mainWindow(program);
    const Handler created = definition.onCreated;
    definition.onCreated = [&created, reloads](Form& form) {
        created(form);
        std::vector<long long> times;
        for (int i = 0; i < reloads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            form.pressKey(Key::F5);
            times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
        }
        std::string line = "reload_ms";
        for (const long long time : times)
            line += " " + std::to_string(time);
        std::vector<long long> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        line += " median " + std::to_string(sorted[sorted.size() / 2]);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    };
    Form form(std::move(definition), backend->services());
    return backend->run(form);
}
