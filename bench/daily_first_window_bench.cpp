// How long kestrum_ri takes to show its first window, beside the floor: an empty Qt window of
// the same size (empty_qt_window). Both are started in turn, eleven times each, on a virtual
// display of their own (Xvfb); for each start the time from the process's start until its
// window is mapped, and until the window shows its first painted pixel, is taken. Printed: the
// median of each, and the ratio of kestrum_ri's median to the empty window's (target: 1.5).
//
//     build/default/bench/daily_first_window_bench [starts]
//
// kestrum_ri runs from a scratch copy in a temporary folder, so that its settings file lands
// there. The window counts as painted when the pixel at its centre is no longer the black of
// the empty screen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Declared here so that both spawns can hand this process's environment on: the display gets it
// unchanged, and each measured program gets a copy with two variables replaced.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the system clock cannot shift the measured times or the
// 20-second limits below.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A virtual display of our own, for as long as this lives.
class VirtualDisplay {
  public:
    // With -displayfd, Xvfb writes the number of the display it chose to the given descriptor once
    // it accepts clients, so the blocking read below both waits for the server and learns its
    // name. If pipe or spawn fails, name_ stays empty, and main reports that no display could be
    // made.
    VirtualDisplay() {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        const std::string fd = std::to_string(pipe[1]);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd",   fd,    "-screen",
                                              "0",    "1600x1000x24", "-br", "-nolisten",
                                              "tcp",  "-noreset"};
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        // The write end is closed before reading so that, if Xvfb never started or dies, read
        // returns 0 at end of file once no process holds that end.
        close(pipe[1]);
        // At most 15 bytes are read, and the text up to the first newline becomes the name: "99\n"
        // gives ":99".
        char number[16] = {};
        const ssize_t got = read(pipe[0], number, sizeof number - 1);
        close(pipe[0]);
        if (pid_ > 0 && got > 0) {
            const std::string text(number, static_cast<std::size_t>(got));
            name_ = ":" + text.substr(0, text.find('\n'));
        }
    }
    // Waits for the server after SIGTERM, so it has exited and is reaped before the program
    // returns.
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Both are milliseconds from just before the spawn: until the window was mapped, and until its
// centre pixel was no longer black.
struct Start {
    double mappedMs = 0;
    double paintedMs = 0;
};

class Watcher {
  public:
    // Selecting substructure notifications on the root window delivers a MapNotify for each of its
    // children that is mapped. ok_ stays false if the connection failed.
    explicit Watcher(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        ok_ = true;
    }
    ~Watcher() { xcb_disconnect(connection_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    bool ok() const { return ok_; }

    // Starts the program and waits for its first top-level window to be mapped and painted.
    std::optional<Start> start(const std::string& program, const std::string& display,
                               const std::string& folder) {
        // Events left over from the previous start, such as its window going away after the kill,
        // are discarded so that the next MapNotify belongs to this start.
        drainEvents();
        // DISPLAY and QT_QPA_PLATFORM are set to the virtual display and xcb, and any inherited
        // values of the two are left out so the child sees only these.
        std::vector<std::string> environment = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM="))
                environment.push_back(entry);
        }
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        // posix_spawn starts the child in the current directory, so the scratch folder is made
        // current just around the spawn and the previous directory restored at once. The clock
        // starts after the change, so the change is not counted.
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        const Clock::time_point started = Clock::now();
        // What the programs print (Qt's notes about a bare environment) is not wanted here.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const bool spawned =
            posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        fs::current_path(previous);
        if (!spawned)
            return std::nullopt;
        // The child is killed with SIGKILL whatever the outcome, timeout included, and reaped, so
        // each start is a fresh process and none is left behind.
        std::optional<Start> result = waitForWindow(started);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return result;
    }

  private:
    void drainEvents() {
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    std::optional<Start> waitForWindow(Clock::time_point started) {
        Start result;
        xcb_window_t window = XCB_NONE;
        // Waits for a window that is a direct child of the root and not override-redirect, which
        // skips menus and tooltips. The high bit of response_type marks events sent by another
        // client and is masked off before comparing.
        while (window == XCB_NONE) {
            if (millisecondsSince(started) > 20000)
                return std::nullopt;
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                xcb_wait_for_event(connection_), &std::free);
            // xcb_wait_for_event returns null when the connection has failed.
            if (!event)
                return std::nullopt;
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && map->override_redirect == 0)
                window = map->window;
        }
        result.mappedMs = millisecondsSince(started);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (geometry == nullptr)
            return std::nullopt;
        // The centre in window coordinates: an 800×600 window gives x = 400, y = 300.
        const auto x = static_cast<std::int16_t>(geometry->width / 2);
        const auto y = static_cast<std::int16_t>(geometry->height / 2);
        std::free(geometry);
        // Reads the one pixel every 0.5 ms. The display was started with -br, so before the window
        // draws there the pixel is black; any non-zero byte among the first three counts as
        // painted.
        for (;;) {
            if (millisecondsSince(started) > 20000)
                return std::nullopt;
            xcb_get_image_reply_t* image = xcb_get_image_reply(
                connection_,
                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
                nullptr);
            if (image == nullptr)
                return std::nullopt;
            const std::uint8_t* pixel = xcb_get_image_data(image);
            const bool painted = xcb_get_image_data_length(image) >= 3 &&
                                 (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0);
            std::free(image);
            if (painted)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        result.paintedMs = millisecondsSince(started);
        return result;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    bool ok_ = false;
};

// Takes the values by value so sorting leaves the caller's vector as it was. With an even count it
// picks the upper of the two middle values: four values give index 2. An empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A count that atoi reads as 0 or less becomes 1; with no argument there are 11 starts.
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    // Both programs are found relative to this executable: empty_qt_window beside it, kestrum_ri
    // in the daily folder next to its folder.
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const fs::path emptyWindow = here / "empty_qt_window";
    const fs::path daily = here.parent_path() / "daily" / "kestrum_ri";
    char pattern[] = "/tmp/kestrum-first-window-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const fs::path folder = pattern;
    const fs::path dailyCopy = folder / "kestrum_ri";
    // The folder from mkdtemp is new, so the copy cannot already exist; std::filesystem::copy_file
    // throws if kestrum_ri is missing.
    fs::copy_file(daily, dailyCopy);

    VirtualDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "no virtual display (is Xvfb installed?)\n");
        return 1;
    }
    Watcher watcher(display.name());
    if (!watcher.ok()) {
        std::fprintf(stderr, "cannot watch display %s\n", display.name().c_str());
        return 1;
    }
    struct Program {
        const char* name;
        std::string path;
        std::vector<double> mapped;
        std::vector<double> painted;
    };
    // programs[0] is the floor and programs[1] kestrum_ri; the ratios printed at the end rely on
    // this order.
    Program programs[] = {{"empty Qt window", emptyWindow.string(), {}, {}},
                          {"kestrum_ri", dailyCopy.string(), {}, {}}};
    // One start of each first, not counted: the files come into the page cache.
    for (Program& program : programs)
        watcher.start(program.path, display.name(), folder.string());
    for (int round = 0; round < starts; ++round) {
        for (int k = 0; k < 2; ++k) {
            // Round 0 runs the empty window first, round 1 kestrum_ri first, and so on, so neither
            // program always follows the other's kill.
            Program& program = programs[(round + k) % 2];  // side by side, in turns
            const std::optional<Start> start =
                watcher.start(program.path, display.name(), folder.string());
            // One start without a window ends the run with status 1, with no medians printed.
            if (!start) {
                std::fprintf(stderr, "%s showed no window\n", program.name);
                return 1;
            }
            program.mapped.push_back(start->mappedMs);
            program.painted.push_back(start->paintedMs);
        }
    }
    for (const Program& program : programs)
        std::printf("%-16s mapped %7.1f ms  painted %7.1f ms  (median of %d starts)\n",
                    program.name, median(program.mapped), median(program.painted), starts);
    std::printf("kestrum_ri / empty Qt window, first painted window: %.2f (target <= 1.5)\n",
                median(programs[1].painted) / median(programs[0].painted));
    std::printf("kestrum_ri / empty Qt window, first mapped window: %.2f\n",
                median(programs[1].mapped) / median(programs[0].mapped));
    // Removes the copy of kestrum_ri together with whatever it wrote in its working folder.
    fs::remove_all(folder);
    return 0;
}
