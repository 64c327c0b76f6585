// The controls of kestrum_xun's main window, positions relative to their parent.
#include "common/about/about_window.h"
#include "common/about/music_label.h"
#include "common/charset.h"
#include "common/export/list_exporter.h"
#include "common/form/radio_choice.h"
#include "common/stock_page_handler.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/quote_list_handlers.h"
#include "tenday/screening_handlers.h"
#include "tenday/stock_chart.h"

namespace kestrum::tenday {
namespace {

constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kRadio = ControlKind::RadioButton;

// Both list views share these five columns, so the ranking and the screened list line up alike.
std::vector<ListColumn> listColumns() {
    return {{gbk("代码"), 100},
            {gbk("名称"), 120},
            {gbk("价格"), 100},
            {gbk("涨幅"), 80},
            {gbk("净流入"), 120}};
}

ControlDefinition label(std::string_view name, int x, int y, int width, int height,
                        const char* caption, std::string_view parent = {}) {
    return makeControl(kLabel, std::string(name), x, y, width, height, gbk(caption),
                       std::string(parent));
}

// Every radio sits at y 8 in its frame with a 14-pixel font. Its caption is a separate label, so
// the radio gets none.
ControlDefinition radio(std::string_view name, int x, std::string_view parent) {
    ControlDefinition control =
        makeControl(kRadio, std::string(name), x, 8, 24, 32, {}, std::string(parent));
    control.font.pixelHeight = 14;
    return control;
}

// A double-click opens the stock's quote page; a right-click, or Enter, its chart.
ControlDefinition listView(TenDayProgram& program, std::string_view name, int x, int y, int width,
                           int height, const char* accessibleName) {
    ControlDefinition control =
        makeControl(ControlKind::ListView, std::string(name), x, y, width, height);
    control.columns = listColumns();
    // Right-click and Enter go to the same chart handler; only a double-click opens the quote
    // page.
    control.onRowDoubleClicked = openStockPageOfRow(name);
    control.onRowRightClicked = openStockChartOfRow(program, name);
    control.onRowActivated = openStockChartOfRow(program, name);
    control.accessibleName = gbk(accessibleName);
    return control;
}

// A label that acts when clicked: a button to the keyboard and to screen readers.
ControlDefinition& actsAsButton(ControlDefinition& control) {
    control.role = AccessibleRole::Button;
    return control;
}

// The lambda keeps program by reference and the plain function pointer by value.
Handler bind(TenDayProgram& program, void (*handler)(TenDayProgram&, Form&)) {
    return [&program, handler](Form& form) { handler(program, form); };
}

}  // namespace

WindowDefinition mainWindow(TenDayProgram& program) {
    WindowDefinition window;
    window.title = gbk("Kestrum.旬   1.2         by Maelis");
    window.x = 50;
    window.y = 50;
    window.width = 1140;
    window.height = 762;
    window.onCreated = bind(program, onMainWindowCreated);
    window.onDestroying = bind(program, onMainWindowDestroying);

    std::vector<ControlDefinition>& c = window.controls;
    // The list ends at y 720 (40 + 680), leaving the strip where the status line sits at y 726.
    c.push_back(listView(program, ids::quoteList, 7, 40, 544, 680, "十日资金净流入排行"));
    c.push_back(label(ids::quoteCodeHeading, 1, 8, 88, 24, "代码"));
    c.push_back(label(ids::quoteNameHeading, 108, 8, 88, 24, "名称"));
    c.push_back(label(ids::quotePriceHeading, 214, 8, 88, 24, "价格"));
    c.push_back(label(ids::quoteChangeHeading, 313, 8, 88, 24, "涨幅"));
    c.push_back(label(ids::quoteInflowHeading, 408, 8, 88, 24, "净流入"));

    // The batch choice: "第一" (largest inflow) to "第五".
    c.push_back(makeControl(ControlKind::Frame, std::string(ids::batchFrame), 576, 8, 544, 48));
    // Coordinates of controls inside a frame count from the frame's corner.
    c.push_back(label(ids::batchTitle, 0, 8, 104, 32, "资金:大到小", ids::batchFrame));
    const std::string_view batchRadios[] = {ids::batchFirst, ids::batchSecond, ids::batchThird,
                                            ids::batchFourth, ids::batchFifth};
    const int batchRadioX[] = {137, 221, 305, 390, 470};
    const std::string_view batchLabels[] = {ids::batchFirstLabel, ids::batchSecondLabel,
                                            ids::batchThirdLabel, ids::batchFourthLabel,
                                            ids::batchFifthLabel};
    // The five batch radios are pushed one after another, with nothing between them.
    for (int i = 0; i < 5; ++i) {
        c.push_back(radio(batchRadios[i], batchRadioX[i], ids::batchFrame));
        c.back().labelledBy = batchLabels[i];
    }
    // The batch radio five places from the end is the first one, so the first batch starts
    // checked.
    c[c.size() - 5].checked = true;
    const char* batchCaptions[] = {"第一", "第二", "第三", "第四", "第五"};
    const int batchLabelX[] = {158, 241, 325, 410, 490};
    // Each caption label checks its own radio and clears the other four. For "第三" (i = 2), cleared
    // holds the first, second, fourth and fifth radios.
    for (int i = 0; i < 5; ++i) {
        ControlDefinition choice =
            label(batchLabels[i], batchLabelX[i], 8, 40, 32, batchCaptions[i], ids::batchFrame);
        std::vector<std::string_view> cleared;
        for (int j = 0; j < 5; ++j) {
            if (j != i)
                cleared.push_back(batchRadios[j]);
        }
        choice.onLeftPressed = checkRadioButton(batchRadios[i], cleared);
        c.push_back(choice);
    }

    c.push_back(
        makeControl(ControlKind::SeparatorLine, std::string(ids::batchSeparator), 576, 64, 536, 1));

    // The ten-day change range.
    c.push_back(makeControl(ControlKind::Frame, std::string(ids::rangeFrame), 576, 79, 392, 48));
    c.push_back(label(ids::rangeTitle, 0, 8, 104, 32, "涨幅:大到小", ids::rangeFrame));
    // The range starts at "<0", the radio checked here.
    c.push_back(radio(ids::rangeBelowZero, 139, ids::rangeFrame));
    c.back().checked = true;
    c.back().labelledBy = ids::rangeBelowZeroLabel;
    c.push_back(radio(ids::rangeZeroToTwenty, 225, ids::rangeFrame));
    c.back().labelledBy = ids::rangeZeroToTwentyLabel;
    c.push_back(radio(ids::rangeAboveTwenty, 319, ids::rangeFrame));
    c.back().labelledBy = ids::rangeAboveTwentyLabel;
    // Like the batch labels, each range label checks its radio and names the other two to clear.
    c.push_back(label(ids::rangeBelowZeroLabel, 158, 8, 50, 32, "<0", ids::rangeFrame));
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeBelowZero, {ids::rangeZeroToTwenty, ids::rangeAboveTwenty});
    c.push_back(label(ids::rangeZeroToTwentyLabel, 246, 8, 50, 32, "0-20", ids::rangeFrame));
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeZeroToTwenty, {ids::rangeBelowZero, ids::rangeAboveTwenty});
    c.push_back(label(ids::rangeAboveTwentyLabel, 342, 8, 50, 32, ">20", ids::rangeFrame));
    c.back().onLeftPressed =
        checkRadioButton(ids::rangeAboveTwenty, {ids::rangeBelowZero, ids::rangeZeroToTwenty});

    c.push_back(label(ids::computeLabel, 997, 87, 110, 32, "计算"));
    // Computation runs on release of the "计算" label.
    actsAsButton(c.back()).onLeftReleased = bind(program, computeScreening);
    c.push_back(makeControl(ControlKind::SeparatorLine, std::string(ids::rangeSeparator), 576, 135,
                            536, 1));

    c.push_back(label(ids::resultCodeHeading, 563, 144, 88, 24, "代码"));
    c.push_back(label(ids::resultNameHeading, 671, 144, 88, 24, "名称"));
    c.push_back(label(ids::resultPriceHeading, 776, 144, 88, 24, "价格"));
    c.push_back(label(ids::changeSortHeading, 893, 144, 67, 24, "涨幅▼"));
    // The change heading acts on release.
    actsAsButton(c.back()).onLeftReleased = bind(program, onChangeHeadingReleased);
    c.push_back(label(ids::inflowSortHeading, 979, 144, 88, 24, "净流入▼"));
    // The inflow heading reruns computeScreening, on press rather than release.
    actsAsButton(c.back()).onLeftPressed = bind(program, computeScreening);
    c.push_back(listView(program, ids::resultList, 570, 174, 544, 498, "筛选结果"));

    c.push_back(label(ids::exportLabel, 576, 692, 88, 32, "导出"));
    // Export reads resultList, so only the screened stocks are written.
    actsAsButton(c.back()).onLeftPressed = [&program](Form& form) {
        exportList(form, ids::resultList, program.files, program.layout.exportStartFolder);
    };
    // The caption is empty, so accessibleName gives the label its spoken name.
    c.push_back(label(ids::musicLabel, 720, 686, 256, 40, ""));
    c.back().accessibleName = gbk("音乐");
    actsAsButton(c.back()).onLeftPressed = [&program](Form& form) {
        // The music state lives in program.musicOn, so it outlasts this handler.
        toggleMusic(program.musicOn, form, ids::musicLabel);
    };
    c.push_back(label(ids::skinLabel, 992, 692, 32, 32, "★"));
    c.back().accessibleName = gbk("换肤");
    actsAsButton(c.back()).onLeftPressed = bind(program, onSkinLabelPressed);
    c.push_back(label(ids::aboutLabel, 1036, 692, 80, 32, "关于"));
    actsAsButton(c.back()).onLeftPressed = [&program](Form& form) {
        // The about window is given the files and the data folder from the program's layout.
        openAboutWindow(form, AboutVariant::TenDay, program.files, program.layout.dataFolder);
    };
    // How the last quote load went, in the free strip along the bottom edge, under the left
    // list and clear of the bottom row.
    c.push_back(label(ids::statusLine, 7, 726, 700, 28, ""));
    // Marked as a status line, so screen readers can treat it as one rather than as a plain
    // caption.
    c.back().role = AccessibleRole::StatusLine;

    // Reading order: the ranking on the left, then the right side from top to bottom.
    window.tabOrder = {std::string(ids::quoteList),         std::string(ids::batchFirst),
                       std::string(ids::rangeBelowZero),    std::string(ids::computeLabel),
                       std::string(ids::changeSortHeading), std::string(ids::inflowSortHeading),
                       std::string(ids::resultList),        std::string(ids::exportLabel),
                       std::string(ids::musicLabel),        std::string(ids::skinLabel),
                       std::string(ids::aboutLabel)};
    // F5 is bound to loadAndShowQuoteList directly. F9, Ctrl+S and F1 each name a label instead of
    // a handler.
    window.accelerators = {handlingKey(Key::F5, bind(program, loadAndShowQuoteList)),
                           clickingKey(Key::F9, ids::computeLabel),
                           clickingKey(Key::CtrlS, ids::exportLabel),
                           clickingKey(Key::F1, ids::aboutLabel)};
    return window;
}

}  // namespace kestrum::tenday
