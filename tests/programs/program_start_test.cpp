// Both programs as processes: started from a folder other than their own, closed the way a
// session ends them (SIGTERM), with their settings file in every state that matters.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "common/charset.h"
#include "common/platform/temporary_file_name.h"
#include "support/settings_text.h"
#include "support/without_file_privileges.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

struct Program {
    const char* name;
    const char* executable;
    const char* settingsFile;  // UTF-8 file name
};

const Program kPrograms[] = {
    {"kestrum_xun", KESTRUM_XUN, "Kestrum.旬.ini"},
    {"kestrum_ri", KESTRUM_RI, "Kestrum.日.ini"},
};

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the process has its own handler for SIGTERM yet, from /proc/<pid>/status.
bool catchesTermination(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Where each thread of a process waits, and of the processes it started, from /proc: enough to
// tell a deadlock from a busy loop when a program does not end (a library's helper process
// that never finished starting has held a program up before).
std::string threadStates(pid_t pid, const std::string& indent = "  ") {
    std::ostringstream states;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        const auto field = [&](const char* name) {
            return readWhole(task.path() / name).value_or("?");
        };
        std::string stat = field("stat");
        // The state follows the name in parentheses.
        const auto close = stat.rfind(')');
        const std::string state = close == std::string::npos ? "?" : stat.substr(close + 2, 1);
        std::string comm = field("comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        states << indent << "thread " << task.path().filename().string() << " " << comm << " state "
               << state << " waits in " << field("wchan") << "\n";
        std::istringstream children(field("children"));
        for (pid_t child = 0; children >> child;)
            states << indent << "child process " << child << ":\n"
                   << threadStates(child, indent + "  ");
    }
    return states.str();
}

// A program built with a sanitizer prints the stack of the thread that takes a SIGSEGV; the
// others simply end. Either way the process is gone afterwards.
void reportStackAndKill(pid_t pid, int& status) {
    kill(pid, SIGSEGV);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

struct Outcome {
    bool exitedNormally = false;
    int exitCode = -1;
    int signal = 0;
    std::chrono::steady_clock::time_point askedAt, endedAt;
};

// A quote service that takes connections and never says a word: nothing accepts them, the
// kernel's backlog does.
class SilentService {
  public:
    SilentService() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(listener_, 16) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentService() { close(listener_); }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool listening() const { return port_ > 0; }
    // Whether a connection waits to be accepted: a request is in flight.
    bool connected() const {
        pollfd fd{listener_, POLLIN, 0};
        return poll(&fd, 1, 0) > 0;
    }

  private:
    int listener_ = -1;
    int port_ = 0;
};

struct StartOptions {
    // Where the quote requests go; by default nothing answers there and a load fails at once
    // instead of reaching the internet.
    std::string quoteBase = "http://127.0.0.1:9";
    // Asked to close only once this holds for the running process (and it catches the signal).
    std::function<bool(pid_t)> readyToClose;
    // File permissions stop the program as they stop an ordinary user.
    bool withoutFilePrivileges = false;
};

// Starts the program in `workingFolder`, lets it come up, asks it to close and waits for it.
Outcome startAndClose(const fs::path& executable, const fs::path& workingFolder,
                      const StartOptions& options = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workingFolder.c_str()) != 0)
            _exit(120);
        if (options.withoutFilePrivileges && !dropFilePrivileges())
            _exit(122);
        // On a display when there is one (the Xvfb run of these tests), offscreen otherwise.
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A desktop session gives its programs a session bus; a bare X server does not. Qt's
        // accessibility bridge then has libdbus start one from a forked child of its bus
        // thread, and in a sanitizer build that child can hang before it execs (the bridge's
        // first use, while the window is built, then never returns). No bus, then, and none
        // to start.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        setenv("KESTRUM_QUOTE_BASE", options.quoteBase.c_str(), 1);
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    Outcome outcome;
    if (pid < 0)
        return outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool asked = false;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program did not close in time ("
                          << (asked ? "asked to close" : "never ready to be asked") << ")\n"
                          << threadStates(pid);
            reportStackAndKill(pid, status);
            return outcome;
        }
        if (!asked && catchesTermination(pid) &&
            (!options.readyToClose || options.readyToClose(pid))) {
            // The window may not exist yet; the request waits for the event loop.
            kill(pid, SIGTERM);
            asked = true;
            outcome.askedAt = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.endedAt = std::chrono::steady_clock::now();
    outcome.exitedNormally = WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

class ProgramStart : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrum_start_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // A folder name with a blank and Chinese characters, as users have them.
        programFolder_ = root_ / "程序 目录";
        elsewhere_ = root_ / "elsewhere";
        home_ = root_ / "home";
        fs::create_directories(programFolder_);
        fs::create_directories(elsewhere_);
        fs::create_directories(home_);
        // The programs inherit a scratch home: a program that counts as installed keeps its
        // settings there instead of in the real user's configuration folder.
        if (const char* home = std::getenv("HOME"))
            previousHome_ = home;
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        if (previousHome_)
            setenv("HOME", previousHome_->c_str(), 1);
        fs::permissions(programFolder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    fs::path install(const Program& program) {
        fs::path copy = programFolder_ / fs::path(program.executable).filename();
        fs::copy_file(program.executable, copy, fs::copy_options::overwrite_existing);
        return copy;
    }
    void expectNormalExit(const Outcome& outcome, const std::string& where) {
        EXPECT_TRUE(outcome.exitedNormally) << where << ": signal " << outcome.signal;
        EXPECT_EQ(outcome.exitCode, 0) << where;
    }

    fs::path root_;
    fs::path programFolder_;
    fs::path elsewhere_;
    fs::path home_;
    std::optional<std::string> previousHome_;
};

// Nobody pressed the star: the settings file is neither created nor rewritten, wherever the
// program was started from.
TEST_F(ProgramStart, SettingsFileIsLeftAsItWasWhenTheSkinDidNotChange) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"full-width 2 among other lines",
         gbk("[其他]\r\nk=v\r\n\r\n") + settingsText(gbk("２")) + "tail=1"},
        {"a number without a skin", settingsText("5")},
    };
    for (const Program& program : kPrograms) {
        for (const Case& c : cases) {
            const std::string where = std::string(program.name) + ", " + c.name;
            const fs::path executable = install(program);
            const fs::path settings = programFolder_ / program.settingsFile;
            fs::remove(settings);
            if (c.before)
                writeWhole(settings, *c.before);

            expectNormalExit(startAndClose(executable, elsewhere_), where);
            EXPECT_EQ(readWhole(settings), c.before) << where;
            EXPECT_TRUE(fs::is_empty(elsewhere_)) << where << ": nothing in the start folder";
        }
    }
}

// A write killed half-way leaves its temporary file beside the settings file: the next start
// removes it once its process has ended, also in a folder whose name GBK cannot hold.
TEST_F(ProgramStart, StartRemovesWhatAKilledWriteLeftBesideTheProgram) {
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const char* const folders[] = {"表情 😀", "ไทย", "한국어"};
    for (const Program& program : kPrograms) {
        for (const char* folderName : folders) {
            const std::string where = std::string(program.name) + ", " + folderName;
            programFolder_ = root_ / program.name / folderName;
            fs::create_directories(programFolder_);
            const fs::path executable = install(program);
            const fs::path settings = programFolder_ / program.settingsFile;
            writeWhole(settings, settingsText("2"));
            const fs::path stale =
                programFolder_ / temporaryFileName(static_cast<std::uint32_t>(ended), 0);
            // This test's own process stands for a copy of the program that is still writing.
            const fs::path live =
                programFolder_ / temporaryFileName(static_cast<std::uint32_t>(getpid()), 0);
            writeWhole(stale, "[设置]\r\n颜");
            writeWhole(live, "[设置]\r\n颜");

            expectNormalExit(startAndClose(executable, elsewhere_), where);
            EXPECT_FALSE(fs::exists(stale)) << where;
            EXPECT_TRUE(fs::exists(live)) << where;
            EXPECT_EQ(readWhole(settings), settingsText("2")) << where;
            EXPECT_TRUE(fs::is_empty(elsewhere_)) << where << ": nothing in the start folder";
            EXPECT_EQ(std::distance(fs::directory_iterator(programFolder_), {}), 3) << where;
        }
    }
}

TEST_F(ProgramStart, SettingsPathThatIsAFolderLeavesTheProgramWorking) {
    for (const Program& program : kPrograms) {
        const fs::path executable = install(program);
        const fs::path settings = programFolder_ / program.settingsFile;
        // A folder where the file should be: neither readable nor writable as a file.
        fs::create_directory(settings);
        expectNormalExit(startAndClose(executable, elsewhere_), program.name);
        EXPECT_TRUE(fs::is_directory(settings)) << program.name;
        fs::remove(settings);
    }
}

TEST_F(ProgramStart, ReadOnlySettingsFileIsKeptAndAReadOnlyFolderSendsSettingsHome) {
    StartOptions options;
    options.withoutFilePrivileges = true;
    for (const Program& program : kPrograms) {
        const fs::path executable = install(program);
        const fs::path settings = programFolder_ / program.settingsFile;
        // A program free to write would rewrite the full-width 2 as "2".
        const std::string kept = settingsText(gbk("２")) + gbk("[其他]\r\nk=v\r\n");
        writeWhole(settings, kept);
        fs::permissions(settings, fs::perms::owner_read);
        expectNormalExit(startAndClose(executable, elsewhere_, options), program.name);
        EXPECT_EQ(readWhole(settings), kept) << program.name;
        fs::remove(settings);

        // A folder the program cannot write counts as installed: the settings go to the
        // user's configuration folder, which is made ready at start.
        fs::permissions(programFolder_, fs::perms::owner_read | fs::perms::owner_exec);
        expectNormalExit(startAndClose(executable, elsewhere_, options), program.name);
        EXPECT_FALSE(fs::exists(settings)) << program.name;
        EXPECT_TRUE(fs::is_directory(home_ / ".config" / "kestrum")) << program.name;
        fs::permissions(programFolder_, fs::perms::owner_all);
    }
}

// Where the settings file belongs there is a pipe (which has no writer), or a link to an
// endless device: the program neither waits for the pipe nor reads the device, starts, closes
// the ordinary way and leaves both as they are.
TEST_F(ProgramStart, SettingsPathThatIsAPipeOrADeviceLeavesTheProgramWorking) {
    for (const Program& program : kPrograms) {
        const fs::path executable = install(program);
        const fs::path settings = programFolder_ / program.settingsFile;
        ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
        expectNormalExit(startAndClose(executable, elsewhere_),
                         std::string(program.name) + ", pipe");
        EXPECT_TRUE(fs::is_fifo(settings)) << program.name;
        fs::remove(settings);

        fs::create_symlink("/dev/zero", settings);
        expectNormalExit(startAndClose(executable, elsewhere_),
                         std::string(program.name) + ", link to /dev/zero");
        EXPECT_TRUE(fs::is_symlink(settings)) << program.name;
        fs::remove(settings);
    }
}

// The sound libraries are loaded when music is first asked for, not at every start; the daily
// program, which asks no server for anything, does not load the HTTP library either.
TEST_F(ProgramStart, ProgramsStartWithoutTheLibrariesOnlyMusicOrTheNetworkNeed) {
    for (const Program& program : kPrograms) {
        const fs::path executable = install(program);
        std::string maps;
        StartOptions options;
        options.readyToClose = [&maps](pid_t pid) {
            maps = readWhole("/proc/" + std::to_string(pid) + "/maps").value_or("");
            return true;
        };
        expectNormalExit(startAndClose(executable, elsewhere_, options), program.name);
        ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << program.name;
        EXPECT_EQ(maps.find("libfluidsynth"), std::string::npos) << program.name;
        if (std::string(program.name) == "kestrum_ri") {
            EXPECT_EQ(maps.find("libcurl"), std::string::npos) << program.name;
        }
    }
}

// kestrum_xun asked to close (the way a session ends it) while its quote load waits on a
// server that never answers: it ends at once, the ordinary way, instead of after the load's
// time-out, and leaves its settings file whole.
TEST_F(ProgramStart, TenDayProgramClosesAtOnceDuringTheLoad) {
    SilentService service;
    ASSERT_TRUE(service.listening());
    const Program& program = kPrograms[0];
    const fs::path executable = install(program);
    const fs::path settings = programFolder_ / program.settingsFile;
    writeWhole(settings, settingsText(gbk("２")));

    StartOptions options;
    options.quoteBase = service.base();
    options.readyToClose = [&service](pid_t) { return service.connected(); };
    const Outcome outcome = startAndClose(executable, elsewhere_, options);
    expectNormalExit(outcome, program.name);
    EXPECT_LT(outcome.endedAt - outcome.askedAt, std::chrono::seconds(3))
        << "the load's 15-second time-out is not waited for";
    EXPECT_EQ(readWhole(settings), settingsText(gbk("２")));
}

}  // namespace
}  // namespace kestrum
