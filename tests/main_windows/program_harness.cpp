/*
 * Starts either program with its main window built from that program, behind the RunningProgram
 * interface. It also lists both programs with their settings file name, skin label, repaint
 * behaviour and batch radios, so tests can loop over them.
 */
#include "program_harness.h"

#include "common/charset.h"
#include "daily/main_window.h"
#include "tenday/main_window.h"

namespace kestrum {
namespace {

template <class Program>
class Running : public RunningProgram {
  public:
    Running(ScriptedServices& services, MemoryFileSystem& files)
        : program_(services, files), form_(mainWindow(program_), services) {}
    Form& form() override { return form_; }
    const WindowSkin& skin() override { return program_.skin; }

  private:
    // Declared before form_: members are built in declaration order, so the program exists before
    // mainWindow(program_) reads it.
    Program program_;
    Form form_;
};

template <class Program>
std::unique_ptr<RunningProgram> start(ScriptedServices& services, MemoryFileSystem& files) {
    return std::make_unique<Running<Program>>(services, files);
}

}  // namespace

std::vector<ProgramUnderTest> bothPrograms() {
    return {
        {"kestrum_xun",
         "Kestrum.旬.ini",
         "标签_皮肤",
         false,
         {"单选框1", "单选框2", "单选框3", "单选框4", "单选框5"},
         start<tenday::TenDayProgram>},
        {"kestrum_ri", "Kestrum.日.ini", "标签99", true, {}, start<daily::DailyProgram>},
    };
}

}  // namespace kestrum
