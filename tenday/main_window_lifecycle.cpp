/*
 * Builds the lists of controls the skin is applied to, constructs the program with them and its
 * ini file name, and handles the main window's creation, destruction and skin-label press. On
 * creation the quote list is loaded and shown before the skin is loaded. On destruction the skin
 * is saved. A skin step redraws the new-entry marks, because their colour depends on the skin
 * number.
 */
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/new_entries.h"
#include "tenday/quote_list_handlers.h"

namespace kestrum::tenday {
namespace {

// Each view is copied into a std::string, so the returned list owns its names.
std::vector<std::string> names(std::initializer_list<std::string_view> controls) {
    return {controls.begin(), controls.end()};
}

// Groups the control ids by kind, one list per kind, and hands them to ProgramBase at
// construction.
SkinTargets skinTargets() {
    SkinTargets targets;
    targets.actionLabels =
        names({ids::computeLabel, ids::aboutLabel, ids::exportLabel, ids::skinLabel});
    targets.infoLabels =
        names({ids::musicLabel, ids::quoteCodeHeading, ids::quoteNameHeading,
               ids::quotePriceHeading, ids::quoteChangeHeading, ids::quoteInflowHeading,
               ids::resultCodeHeading, ids::resultNameHeading, ids::resultPriceHeading,
               ids::batchTitle, ids::rangeTitle, ids::statusLine});
    targets.listViews = names({ids::quoteList, ids::resultList});
    targets.frames = names({ids::batchFrame, ids::rangeFrame});
    targets.radioButtons = names({ids::batchFirst, ids::batchSecond, ids::batchThird,
                                  ids::batchFourth, ids::batchFifth, ids::rangeBelowZero,
                                  ids::rangeZeroToTwenty, ids::rangeAboveTwenty});
    targets.choiceLabels =
        names({ids::batchFirstLabel, ids::batchSecondLabel, ids::batchThirdLabel,
               ids::batchFourthLabel, ids::batchFifthLabel, ids::rangeBelowZeroLabel,
               ids::rangeZeroToTwentyLabel, ids::rangeAboveTwentyLabel});
    targets.sortHeadings = names({ids::changeSortHeading, ids::inflowSortHeading});
    return targets;
}

}  // namespace

TenDayProgram::TenDayProgram(Services& services, FileSystem& files)
    : ProgramBase(services, files, gbk("Kestrum.旬.ini"), skinTargets()) {}

void onMainWindowCreated(TenDayProgram& program, Form& form) {
    // The quote list is loaded and shown before the skin is read.
    loadAndShowQuoteList(program, form);
    program.loadSkin(form);
}

void onMainWindowDestroying(TenDayProgram& program, Form&) {
    program.saveSkin();
}

// The marks take newEntryColour(program.skin.skinNumber()), so they must be drawn again after
// step() to get the new number's colour.
void onSkinLabelPressed(TenDayProgram& program, Form& form) {
    // Repainting is left to the event loop in this window.
    program.skin.step(form);
    showNewEntryMarks(program, form);
}

}  // namespace kestrum::tenday
