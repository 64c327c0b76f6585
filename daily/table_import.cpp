#include "daily/table_import.h"

#include <algorithm>
#include <optional>

#include "common/charset.h"
#include "common/file_dialog.h"
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/gbk_text.h"
#include "common/path_text.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"

namespace kestrum::daily {
namespace {

constexpr DailyTable kTables[] = {DailyTable::FundFlow, DailyTable::PeriodStats,
                                  DailyTable::ProfitForecast};

// The last part of a path, for the status line.
std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "资金流向：已导入 5500 行", or "资金流向：未导入" for the empty text.
std::string tableState(DailyTable table, const std::string& text) {
    if (text.empty())
        return tableCaption(table) + gbk("：未导入");
    return tableCaption(table) + gbk("：已导入 ") + std::to_string(tableRowCount(text, table)) +
           gbk(" 行");
}

// One text brought in: stores it when it is a table and says what happened (GBK). `source`
// names where it came from in a refusal ("资金流向" for a label, a file name). A table that
// went to another slot than the one it was brought to says so when `tellOtherSlot` (not for
// several files at once: each goes to its own slot, and the line has room for their states).
std::string bringIn(DailyProgram& program, Form& form, const std::string& text,
                    std::optional<DailyTable> broughtTo, const std::string& source,
                    bool tellOtherSlot = true) {
    TableRecognition recognition = recogniseTable(text, broughtTo);
    if (!recognition.table)
        return gbk("“") + source + gbk("”未导入：") + recognition.refusal;
    const DailyTable table = *recognition.table;
    // Shown, then read back from the edit box as the table's text. Lines end in CR LF from
    // here on, whether the file or the clipboard had CR LF, LF or CR.
    Control& editBox = form.control(ids::tableTextBox);
    editBox.setText(withCrLfLineEnds(recognition.text));
    tableText(program, table) = editBox.text();
    const std::string state = tableState(table, editBox.text());
    form.control(importLabel(table)).setToolTip(state);
    std::string outcome = state;
    if (tellOtherSlot && broughtTo && table != *broughtTo)
        outcome += gbk("（按标题行认出，不是“") + tableCaption(*broughtTo) + gbk("”）");
    if (recognition.convertedFromUtf8)
        outcome += gbk("（由 UTF-8 转换）");
    return outcome;
}

// The file's text: its bytes up to the first zero byte; none when it cannot be read.
std::optional<std::string> readText(DailyProgram& program, const std::string& path) {
    std::optional<std::string> bytes = program.files.readFile(path);
    if (bytes)
        bytes->resize(std::min(bytes->size(), bytes->find('\0')));
    return bytes;
}

void importFiles(DailyProgram& program, Form& form, const std::vector<std::string>& paths,
                 std::optional<DailyTable> broughtTo) {
    std::string status;
    if (paths.size() > kMostFilesAtOnce) {
        status = gbk("未导入：一次最多三个文件（共 ") + std::to_string(paths.size()) + gbk(" 个）");
    } else {
        for (const std::string& path : paths) {
            if (!status.empty())
                status += gbk("；");
            std::optional<std::string> text = readText(program, path);
            status +=
                text ? bringIn(program, form, *text, broughtTo, fileName(path), paths.size() == 1)
                     : gbk("“") + fileName(path) + gbk("”未导入：读不出这个文件");
        }
    }
    form.control(ids::importStatus).setCaption(std::move(status));
}

}  // namespace

std::string& tableText(DailyProgram& program, DailyTable table) {
    switch (table) {
        case DailyTable::PeriodStats:
            return program.periodStatsText;
        case DailyTable::ProfitForecast:
            return program.profitForecastText;
        case DailyTable::FundFlow:
            break;
    }
    return program.fundFlowText;
}

std::string_view importLabel(DailyTable table) {
    switch (table) {
        case DailyTable::PeriodStats:
            return ids::periodStatsImport;
        case DailyTable::ProfitForecast:
            return ids::profitForecastImport;
        case DailyTable::FundFlow:
            break;
    }
    return ids::fundFlowImport;
}

namespace {

void importFromDialog(DailyProgram& program, Form& form, std::optional<DailyTable> label) {
    OpenFileOptions options;
    options.owner = &form;
    // The program's folder when portable; installed, the examples folder the first time and
    // then the folder of the last table opened.
    options.initialDirectory =
        program.lastOpenFolder.empty() ? program.layout.openStartFolder : program.lastOpenFolder;
    options.filter = gbk("文本文件|*.txt");
    const std::vector<std::string> paths =
        FileDialog(program.services, program.files).openSeveral(options);
    if (paths.empty())
        return;
    if (program.layout.installed)
        program.lastOpenFolder = folderOfPath(paths.front());
    importFiles(program, form, paths, label);
}

void importFromClipboard(DailyProgram& program, Form& form, std::optional<DailyTable> label) {
    const std::string text = program.services.clipboardText();
    const std::string source = label ? tableCaption(*label) : gbk("剪贴板");
    form.control(ids::importStatus).setCaption(bringIn(program, form, text, label, source));
}

}  // namespace

void importTableFromFile(DailyProgram& program, Form& form, DailyTable label) {
    importFromDialog(program, form, label);
}

void importTableFromClipboard(DailyProgram& program, Form& form, DailyTable label) {
    importFromClipboard(program, form, label);
}

void importTablesFromFiles(DailyProgram& program, Form& form) {
    importFromDialog(program, form, std::nullopt);
}

void importTableFromClipboard(DailyProgram& program, Form& form) {
    importFromClipboard(program, form, std::nullopt);
}

void importDroppedFiles(DailyProgram& program, Form& form, const std::vector<std::string>& paths) {
    importFiles(program, form, paths, std::nullopt);
}

void showTableStates(DailyProgram& program, Form& form) {
    for (const DailyTable table : kTables)
        form.control(importLabel(table)).setToolTip(tableState(table, tableText(program, table)));
}

}  // namespace kestrum::daily
