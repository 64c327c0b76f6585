// What a shell command prints, standard error included; for tests that run a program of the
// system (chmcmd, the sqlite3 shell). POSIX only.
#pragma once

#include <cstdio>
#include <string>

namespace kestrum::testing {

inline std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

}  // namespace kestrum::testing
