#include "daily/table_import.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "common/cancellation.h"
#include "common/charset.h"
#include "common/file_dialog.h"
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/gbk_text.h"
#include "common/path_text.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/table_file_text.h"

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
std::string tableState(DailyTable table, bool imported, std::size_t rows) {
    if (!imported)
        return tableCaption(table) + gbk("：未导入");
    return tableCaption(table) + gbk("：已导入 ") + std::to_string(rows) + gbk(" 行");
}

// Whole megabytes, rounded up: "129".
std::string megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t kMegabyte = 1 << 20;
    return std::to_string(bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0));
}

// "有 1024 MB，超过了导入的上限 128 MB" (GBK).
std::string tooLarge(std::uint64_t bytes) {
    return gbk("有 ") + megabytes(bytes) + gbk(" MB，超过了导入的上限 ") +
           megabytes(kMostTableBytes) + gbk(" MB");
}

// One text brought in, read and recognised off the user-interface thread: what it is, or why
// it is refused.
struct Arrival {
    std::string source;  // GBK: a file name or a label's caption, for a refusal
    TableRecognition recognition;
    // The table's text for the program to keep, beside the edit box's own copy: made off the
    // user-interface thread, where copying a huge table would hold the window.
    std::shared_ptr<const std::string> programCopy;
    std::size_t rows = 0;  // the taken table's rows the computation will read
    bool convertedFromUtf16 = false;
};

Arrival recognised(std::string text, std::optional<DailyTable> broughtTo, std::string source) {
    Arrival arrival;
    arrival.source = std::move(source);
    arrival.recognition = recogniseTable(std::move(text), broughtTo);
    if (arrival.recognition.table) {
        // Lines end in CR LF from here on, whether the file or the clipboard had CR LF, LF or CR.
        arrival.recognition.text = withCrLfLineEnds(arrival.recognition.text);
        arrival.rows = tableRowCount(arrival.recognition.text, *arrival.recognition.table);
        arrival.programCopy = std::make_shared<const std::string>(arrival.recognition.text);
    }
    return arrival;
}

Arrival refusedArrival(std::string source, std::string refusal) {
    Arrival arrival;
    arrival.source = std::move(source);
    arrival.recognition.refusal = std::move(refusal);
    return arrival;
}

Arrival arrivalFromFile(FileSystem& files, const std::string& path,
                        std::optional<DailyTable> broughtTo, const Cancellation& cancellation) {
    std::string source = utf8ToGbk(fileName(path));
    FileBytes read = files.readRegularFile(path, kMostTableBytes, &cancellation);
    switch (read.refusal) {
        case FileBytes::Refusal::None:
            break;
        case FileBytes::Refusal::NotRegularFile:
            return refusedArrival(std::move(source),
                                  gbk("这不是普通文件（是文件夹、管道或设备），没有读"));
        case FileBytes::Refusal::TooLarge:
            return refusedArrival(std::move(source), gbk("这个文件") + tooLarge(read.size));
        case FileBytes::Refusal::Unreadable:
        case FileBytes::Refusal::Cancelled:
            return refusedArrival(std::move(source), gbk("读不出这个文件"));
    }
    TableFileText text = tableFileText(std::move(*read.bytes));
    Arrival arrival = recognised(std::move(text.text), broughtTo, std::move(source));
    arrival.convertedFromUtf16 = text.convertedFromUtf16;
    return arrival;
}

// User-interface thread: stores a recognised table and says what happened (GBK). A table that
// went to another slot than the one it was brought to says so when `tellOtherSlot` (not for
// several files at once: each goes to its own slot, and the line has room for their states).
std::string store(DailyProgram& program, Form& form, Arrival& arrival,
                  std::optional<DailyTable> broughtTo, bool tellOtherSlot = true) {
    TableRecognition& recognition = arrival.recognition;
    if (!recognition.table)
        return gbk("“") + arrival.source + gbk("”未导入：") + recognition.refusal;
    const DailyTable table = *recognition.table;
    // Shown in the edit box, which keeps the text as it is given; the program keeps the same.
    form.control(ids::tableTextBox).setText(std::move(recognition.text));
    tableText(program, table) = SharedText(std::move(arrival.programCopy));
    const std::string state = tableState(table, !tableText(program, table).empty(), arrival.rows);
    form.control(importLabel(table)).setToolTip(state);
    std::string outcome = state;
    if (tellOtherSlot && broughtTo && table != *broughtTo)
        outcome += gbk("（按标题行认出，不是“") + tableCaption(*broughtTo) + gbk("”）");
    if (recognition.convertedFromUtf8)
        outcome += gbk("（由 UTF-8 转换）");
    if (arrival.convertedFromUtf16)
        outcome += gbk("（由 UTF-16 转换）");
    return outcome;
}

// Runs `work` off the user-interface thread with the window alive; false when the window was
// closed meanwhile (the work was asked to stop, and nothing is to be stored).
template <typename Work>
bool inBackground(DailyProgram& program, Form& form, Work work) {
    Cancellation cancellation;
    program.services.runInBackground(
        form, [&] { work(cancellation); }, [&cancellation] { cancellation.cancel(); });
    return !cancellation.cancelled();
}

void importFiles(DailyProgram& program, Form& form, const std::vector<std::string>& paths,
                 std::optional<DailyTable> broughtTo) {
    std::string status;
    if (paths.size() > kMostFilesAtOnce) {
        status = gbk("未导入：一次最多三个文件（共 ") + std::to_string(paths.size()) + gbk(" 个）");
    } else {
        std::vector<Arrival> arrivals;
        const bool finished = inBackground(program, form, [&](const Cancellation& cancellation) {
            for (const std::string& path : paths) {
                if (cancellation.cancelled())
                    return;
                arrivals.push_back(arrivalFromFile(program.files, path, broughtTo, cancellation));
            }
        });
        if (!finished)
            return;
        for (Arrival& arrival : arrivals) {
            if (!status.empty())
                status += gbk("；");
            status += store(program, form, arrival, broughtTo, arrivals.size() == 1);
        }
    }
    form.control(ids::importStatus).setCaption(std::move(status));
}

}  // namespace

SharedText& tableText(DailyProgram& program, DailyTable table) {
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
    std::string text = program.services.clipboardText();
    const std::string source = label ? tableCaption(*label) : gbk("剪贴板");
    Arrival arrival;
    if (text.size() > kMostTableBytes) {
        arrival = refusedArrival(source, gbk("剪贴板里的文本") + tooLarge(text.size()));
    } else if (!inBackground(program, form, [&](const Cancellation&) {
                   arrival = recognised(std::move(text), label, source);
               })) {
        return;
    }
    form.control(ids::importStatus).setCaption(store(program, form, arrival, label));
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
    for (const DailyTable table : kTables) {
        const std::string& text = tableText(program, table).get();
        form.control(importLabel(table))
            .setToolTip(tableState(table, !text.empty(), tableRowCount(text, table)));
    }
}

}  // namespace kestrum::daily
