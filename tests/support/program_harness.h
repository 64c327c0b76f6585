// Either program as it runs: its state on the services and file system the test gives, and
// its main window's form from the real definition. Handler tests drive the form directly; the
// Qt view tests show the same form in widgets. bothPrograms() lets one table of cases run
// against both windows, naming their controls by role.
//
// Header only: the test folders that include it link both program libraries, the others
// (common, files, music) need not.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/skin/window_skin.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"

namespace kestrum {

class RunningProgram {
  public:
    virtual ~RunningProgram() = default;
    virtual Form& form() = 0;
    virtual const WindowSkin& skin() = 0;
};

// The program state first, then the form built from it; both live as long as this object.
template <class Program>
class Running : public RunningProgram {
  public:
    Running(Services& services, FileSystem& files)
        : program_(services, files), form_(mainWindow(program_), services) {}
    Form& form() override { return form_; }
    const WindowSkin& skin() override { return program_.skin; }
    Program& program() { return program_; }

  private:
    Program program_;
    Form form_;
};

// A radio button and the label that stands as its caption.
struct Choice {
    std::string label;
    std::string radio;
};

// The controls both main windows have, as each window names them.
struct MainWindowRoles {
    std::string resultList;
    std::string computeLabel;
    std::string exportLabel;
    std::string musicLabel;
    std::string skinLabel;
    std::string aboutLabel;
    std::string resultCodeHeading;
    std::vector<Choice> batchChoices;  // "第一" to "第五"; none in kestrum_ri
    std::vector<Choice> rangeChoices;  // "<0", "0-20", ">20"
    std::string tableTextBox;          // kestrum_ri only
};

inline std::vector<std::string> radiosOf(const std::vector<Choice>& choices) {
    std::vector<std::string> radios;
    radios.reserve(choices.size());
    for (const Choice& choice : choices)
        radios.push_back(choice.radio);
    return radios;
}

struct ProgramUnderTest {
    const char* name;
    std::string settingsFile;  // file name as a path (UTF-8)
    bool repaintsAfterStep;
    MainWindowRoles ids;
    std::function<std::unique_ptr<RunningProgram>(Services&, FileSystem&)> start;
};

inline ProgramUnderTest tenDayProgram() {
    namespace ids = tenday::ids;
    MainWindowRoles roles;
    roles.resultList = ids::resultList;
    roles.computeLabel = ids::computeLabel;
    roles.exportLabel = ids::exportLabel;
    roles.musicLabel = ids::musicLabel;
    roles.skinLabel = ids::skinLabel;
    roles.aboutLabel = ids::aboutLabel;
    roles.resultCodeHeading = ids::resultCodeHeading;
    roles.batchChoices = {{std::string(ids::batchFirstLabel), std::string(ids::batchFirst)},
                          {std::string(ids::batchSecondLabel), std::string(ids::batchSecond)},
                          {std::string(ids::batchThirdLabel), std::string(ids::batchThird)},
                          {std::string(ids::batchFourthLabel), std::string(ids::batchFourth)},
                          {std::string(ids::batchFifthLabel), std::string(ids::batchFifth)}};
    roles.rangeChoices = {
        {std::string(ids::rangeBelowZeroLabel), std::string(ids::rangeBelowZero)},
        {std::string(ids::rangeZeroToTwentyLabel), std::string(ids::rangeZeroToTwenty)},
        {std::string(ids::rangeAboveTwentyLabel), std::string(ids::rangeAboveTwenty)}};
    return {"kestrum_xun", "Kestrum.旬.ini", false, std::move(roles),
            [](Services& services, FileSystem& files) -> std::unique_ptr<RunningProgram> {
                return std::make_unique<Running<tenday::TenDayProgram>>(services, files);
            }};
}

inline ProgramUnderTest dailyProgram() {
    namespace ids = daily::ids;
    MainWindowRoles roles;
    roles.resultList = ids::resultList;
    roles.computeLabel = ids::computeLabel;
    roles.exportLabel = ids::exportLabel;
    roles.musicLabel = ids::musicLabel;
    roles.skinLabel = ids::skinLabel;
    roles.aboutLabel = ids::aboutLabel;
    roles.resultCodeHeading = ids::resultCodeHeading;
    roles.rangeChoices = {
        {std::string(ids::rangeBelowZeroLabel), std::string(ids::rangeBelowZero)},
        {std::string(ids::rangeZeroToTwentyLabel), std::string(ids::rangeZeroToTwenty)},
        {std::string(ids::rangeAboveTwentyLabel), std::string(ids::rangeAboveTwenty)}};
    roles.tableTextBox = ids::tableTextBox;
    return {"kestrum_ri", "Kestrum.日.ini", true, std::move(roles),
            [](Services& services, FileSystem& files) -> std::unique_ptr<RunningProgram> {
                return std::make_unique<Running<daily::DailyProgram>>(services, files);
            }};
}

inline std::vector<ProgramUnderTest> bothPrograms() {
    return {tenDayProgram(), dailyProgram()};
}

}  // namespace kestrum
