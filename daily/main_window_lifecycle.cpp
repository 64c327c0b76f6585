/*
 * Ties the main window's lifetime to the program state. Construction hands the base class the
 * settings file name and the controls the skin paints, grouped by role. Creation loads the skin
 * and then shows the import states. Destruction saves the skin and closes the worker. The skin
 * label steps to the next skin and repaints at once.
 */
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/form/services.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/table_import.h"

namespace kestrum::daily {
namespace {

// Copies the views into owned strings, as the skin target lists hold them.
std::vector<std::string> names(std::initializer_list<std::string_view> controls) {
    return {controls.begin(), controls.end()};
}

// Each list holds control names from ids; the range captions are grouped apart from the plain
// information labels, and the three sorting headings apart from the others.
SkinTargets skinTargets() {
    SkinTargets targets;
    targets.actionLabels =
        names({ids::computeLabel, ids::aboutLabel, ids::fundFlowImport, ids::periodStatsImport,
               ids::profitForecastImport, ids::exportLabel, ids::skinLabel});
    targets.infoLabels = names({ids::musicLabel, ids::resultChangeHeading, ids::resultCodeHeading,
                                ids::resultNameHeading, ids::resultPriceHeading, ids::rangeTitle,
                                ids::importStatus});
    targets.listViews = names({ids::resultList});
    targets.editBoxes = names({ids::tableTextBox});
    targets.frames = names({ids::rangeFrame});
    targets.radioButtons =
        names({ids::rangeBelowZero, ids::rangeZeroToTwenty, ids::rangeAboveTwenty});
    targets.choiceLabels =
        names({ids::rangeBelowZeroLabel, ids::rangeZeroToTwentyLabel, ids::rangeAboveTwentyLabel});
    targets.sortHeadings = names(
        {ids::netInflowSortHeading, ids::twentyDayChangeSortHeading, ids::reportCountSortHeading});
    return targets;
}

}  // namespace

DailyProgram::DailyProgram(Services& services, FileSystem& files)
    : ProgramBase(services, files, gbk("Kestrum.日.ini"), skinTargets()) {}

void onMainWindowCreated(DailyProgram& program, Form& form) {
    program.loadSkin(form);
    showTableStates(program, form);
}

void onMainWindowDestroying(DailyProgram& program, Form&) {
    program.saveSkin();
    // Closing after saving keeps the skin saved even if closing has to wait for a computation to
    // stop.
    program.worker.close();  // a running computation ends before the window and state go
}

void onSkinLabelPressed(DailyProgram& program, Form& form) {
    program.skin.step(form);
    program.services.repaintNow(form);
}

}  // namespace kestrum::daily
