// The controls of kestrum_ri's main window in the order the window defines them, positions
// relative to their parent.
#include "common/about/about_window.h"
#include "common/about/music_label.h"
#include "common/charset.h"
#include "common/export/list_exporter.h"
#include "common/form/radio_choice.h"
#include "common/stock_page_handler.h"
#include "daily/computation_handlers.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/result_list.h"
#include "daily/table_import.h"

namespace kestrum::daily {
namespace {

// Builds a label whose caption is converted to GBK and whose font has the given pixel height. The
// parent is passed by name and is empty unless given.
ControlDefinition label(std::string_view name, int x, int y, int width, int height,
                        const char* caption, int fontHeight, std::string_view parent = {}) {
    ControlDefinition control = makeControl(ControlKind::Label, std::string(name), x, y, width,
                                            height, gbk(caption), std::string(parent));
    control.font.pixelHeight = fontHeight;
    return control;
}

// Every range radio button sits at y 8 inside rangeFrame, 24 by 32, with no caption of its own;
// only x differs. The text beside it is a separate label.
ControlDefinition radio(std::string_view name, int x) {
    ControlDefinition control = makeControl(ControlKind::RadioButton, std::string(name), x, 8, 24,
                                            32, {}, std::string(ids::rangeFrame));
    control.font.pixelHeight = 14;
    return control;
}

// Wraps a free handler so the form can call it with only itself. The program is captured by
// reference, which holds because main declares the program before the form, so the form and its
// handlers go first.
Handler bind(DailyProgram& program, void (*handler)(DailyProgram&, Form&)) {
    return [&program, handler](Form& form) { handler(program, form); };
}

// Left button: text files; right button: the clipboard; brought to the label's own table.
void bindImports(ControlDefinition& label, DailyProgram& program, DailyTable table) {
    // The table is captured by value, so each of the three import labels keeps its own table for
    // both buttons.
    label.onLeftPressed = [&program, table](Form& form) {
        importTableFromFile(program, form, table);
    };
    label.onRightPressed = [&program, table](Form& form) {
        importTableFromClipboard(program, form, table);
    };
}

}  // namespace

WindowDefinition mainWindow(DailyProgram& program) {
    WindowDefinition window;
    window.title = gbk("Kestrum.日  1.2       by Maelis");
    window.x = 50;
    window.y = 50;
    window.width = 1180;
    window.height = 780;
    // Creation loads the skin and shows the import states; destruction saves the skin and closes
    // the worker before the program's state goes.
    window.onCreated = bind(program, onMainWindowCreated);
    window.onDestroying = bind(program, onMainWindowDestroying);
    window.onFilesDropped = [&program](Form& form, const std::vector<std::string>& paths) {
        importDroppedFiles(program, form, paths);
    };

    // Each handler or setting below goes through c.back(), so it must directly follow the
    // push_back of the control it belongs to.
    std::vector<ControlDefinition>& c = window.controls;
    c.push_back(label(ids::skinLabel, 1032, 711, 32, 32, "☆", 19));
    c.back().onLeftPressed = bind(program, onSkinLabelPressed);
    c.push_back(label(ids::exportLabel, 528, 713, 88, 32, "导出", 19));
    c.back().onLeftPressed = [&program](Form& form) {
        // program.layout is read at click time through the captured reference; main sets it after
        // constructing the program and before building this window.
        exportList(form, ids::resultList, program.files, program.layout.exportStartFolder);
    };
    c.push_back(label(ids::reportCountSortHeading, 1072, 77, 81, 51, "研报数▼", 16));
    c.back().onLeftPressed = bind(program, onReportCountHeadingPressed);
    c.push_back(label(ids::twentyDayChangeSortHeading, 979, 77, 69, 51, "二十日涨跌幅▼", 16));
    c.back().onLeftPressed = bind(program, onTwentyDayChangeHeadingPressed);
    c.push_back(
        makeControl(ControlKind::EditBox, std::string(ids::tableTextBox), 14, 64, 490, 672));
    c.back().font.pixelHeight = 16;
    // Coordinates are relative to rangeFrame, like the three captions and radio buttons that name
    // it as parent.
    c.push_back(label(ids::rangeTitle, 0, 8, 192, 32, "二十日涨跌幅:小到大", 19, ids::rangeFrame));
    c.push_back(label(ids::resultPriceHeading, 727, 77, 67, 51, "价格", 16));
    c.push_back(label(ids::resultNameHeading, 618, 77, 73, 51, "名称", 16));
    c.push_back(label(ids::resultCodeHeading, 521, 77, 71, 51, "代码", 16));
    c.push_back(makeControl(ControlKind::SeparatorLine, std::string(ids::headingSeparator), 526, 68,
                            630, 1));
    c.push_back(label(ids::netInflowSortHeading, 900, 77, 60, 51, "主力净流入▼", 16));
    c.back().onLeftPressed = bind(program, onNetInflowHeadingPressed);
    c.push_back(label(ids::rangeAboveTwentyLabel, 428, 8, 50, 32, ">20", 19, ids::rangeFrame));
    // Pressing a caption label checks its own radio button; the other two buttons of the group are
    // passed alongside it.
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeAboveTwenty, {ids::rangeBelowZero, ids::rangeZeroToTwenty});
    c.push_back(label(ids::rangeZeroToTwentyLabel, 332, 8, 50, 32, "0-20", 19, ids::rangeFrame));
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeZeroToTwenty, {ids::rangeBelowZero, ids::rangeAboveTwenty});
    c.push_back(label(ids::rangeBelowZeroLabel, 244, 8, 50, 32, "<0", 19, ids::rangeFrame));
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeBelowZero, {ids::rangeZeroToTwenty, ids::rangeAboveTwenty});
    c.push_back(radio(ids::rangeBelowZero, 225));
    // With "<0" checked from the start, chosenRange gives AtMostZero until another choice is made;
    // it gives None only when no button is checked.
    c.back().checked = true;
    c.push_back(radio(ids::rangeZeroToTwenty, 311));
    c.push_back(radio(ids::rangeAboveTwenty, 405));
    c.push_back(makeControl(ControlKind::Frame, std::string(ids::rangeFrame), 528, 12, 496, 48));
    c.push_back(label(ids::resultChangeHeading, 822, 77, 42, 51, "当日涨幅", 16));
    c.push_back(label(ids::profitForecastImport, 203, 19, 88, 32, "盈利预测", 19));
    bindImports(c.back(), program, DailyTable::ProfitForecast);
    c.push_back(label(ids::periodStatsImport, 371, 19, 88, 32, "阶段统计", 19));
    bindImports(c.back(), program, DailyTable::PeriodStats);
    c.push_back(label(ids::fundFlowImport, 46, 19, 88, 32, "资金流向", 19));
    bindImports(c.back(), program, DailyTable::FundFlow);
    c.push_back(label(ids::aboutLabel, 1074, 711, 80, 32, "关于", 19));
    c.back().onLeftPressed = [&program](Form& form) {
        openAboutWindow(form, AboutVariant::Daily, program.files, program.layout.dataFolder);
    };
    // startComputation disables this label and changes its caption while the worker runs;
    // backToIdle restores "计算" and enables it again.
    c.push_back(label(ids::computeLabel, 1043, 20, 110, 32, "计算", 19));
    c.back().onLeftPressed = bind(program, startComputation);
    // The caption starts empty; toggleMusic flips program.musicOn and updates this label.
    c.push_back(label(ids::musicLabel, 636, 713, 364, 32, "", 19));
    c.back().onLeftPressed = [&program](Form& form) {
        toggleMusic(program.musicOn, form, ids::musicLabel);
    };
    // Under the edit box, down to the window's edge: what became of the last import, in two
    // lines (three tables opened at once take both).
    c.push_back(label(ids::importStatus, 14, 738, 490, 42, "", 14));
    c.back().multiLine = true;
    c.push_back(
        makeControl(ControlKind::ListView, std::string(ids::resultList), 520, 136, 640, 560));
    // These seven columns follow the order of resultRowTexts and match kResultColumns. Their
    // widths add up to 610 of the list's 640 pixels.
    c.back().columns = {{gbk("代码"), 100}, {gbk("名称"), 110},  {gbk("价格"), 90},
                        {gbk("涨幅"), 80},  {gbk("净流入"), 80}, {gbk("二十日"), 100},
                        {gbk("研报数"), 50}};
    // A double-clicked row opens the stock page for that row of the result list.
    c.back().onRowDoubleClicked = openStockPageOfRow(ids::resultList);
    return window;
}

}  // namespace kestrum::daily
