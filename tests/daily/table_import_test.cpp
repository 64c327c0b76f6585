// Imports through the daily window: each text goes to the table its heading names, whether it
// came from a label's dialog (several files at once), the clipboard or a drop on the window;
// a text that is no table is refused without a message box and nothing is replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/gbk_text.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/table_import.h"
#include "support/example_tables.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

namespace ids = daily::ids;

class TableImport : public ::testing::Test {
  protected:
    TableImport() {
        files.files[kFlow] = readExampleTable("资金流向.txt");
        files.files[kPeriod] = readExampleTable("阶段统计.txt");
        files.files[kForecast] = readExampleTable("盈利预测.txt");
        files.files[kNotes] = gbk("明天记得看盘\r\n买 600000 一手\r\n");
        form.fireCreated();
    }
    ~TableImport() override { services.pumpUiWork(); }

    std::string status() { return gbkToUtf8(form.control(ids::importStatus).caption()); }
    std::string toolTip(std::string_view label) { return gbkToUtf8(form.control(label).toolTip()); }

    // "计算" until idle; the result list's rows.
    std::vector<std::vector<std::string>> compute() {
        form.press(ids::computeLabel);
        EXPECT_TRUE(services.pumpUiWorkUntil(
            [this] { return form.control(ids::computeLabel).isEnabled(); }));
        return form.control(ids::resultList).rows();
    }

    static constexpr const char* kFlow = "/data/flow.txt";
    static constexpr const char* kPeriod = "/data/period.txt";
    static constexpr const char* kForecast = "/data/forecast.txt";
    static constexpr const char* kNotes = "/data/notes.txt";

    ScriptedServices services;
    MemoryFileSystem files;
    daily::DailyProgram program{services, files};
    Form form{daily::mainWindow(program), services};
};

TEST_F(TableImport, TablesGoToTheSlotTheirHeadingNames) {
    EXPECT_EQ(toolTip(ids::fundFlowImport), "资金流向：未导入");
    // The period statistics opened with "资金流向" land in "阶段统计".
    services.dialogAnswers = {kPeriod};
    form.press(ids::fundFlowImport);
    EXPECT_TRUE(program.fundFlowText.empty());
    EXPECT_EQ(program.periodStatsText, files.files[kPeriod]);
    EXPECT_EQ(form.control(ids::tableTextBox).text(), files.files[kPeriod]);
    EXPECT_EQ(status(), "阶段统计：已导入 5441 行（按标题行认出，不是“资金流向”）");
    EXPECT_EQ(toolTip(ids::periodStatsImport), "阶段统计：已导入 5441 行");
    EXPECT_EQ(toolTip(ids::fundFlowImport), "资金流向：未导入");

    // The fund-flow table pasted at "盈利预测" lands in "资金流向".
    services.clipboard = files.files[kFlow];
    form.rightPress(ids::profitForecastImport);
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
    EXPECT_TRUE(program.profitForecastText.empty());
    EXPECT_EQ(toolTip(ids::fundFlowImport), "资金流向：已导入 5500 行");
    EXPECT_EQ(toolTip(ids::profitForecastImport), "盈利预测：未导入");
    // The labels keep their captions.
    EXPECT_EQ(form.control(ids::fundFlowImport).caption(), gbk("资金流向"));
    EXPECT_EQ(form.control(ids::profitForecastImport).caption(), gbk("盈利预测"));
}

TEST_F(TableImport, TextThatIsNoTableIsRefusedAndReplacesNothing) {
    services.dialogAnswers = {kFlow};
    form.press(ids::fundFlowImport);
    for (std::string_view label :
         {ids::fundFlowImport, ids::periodStatsImport, ids::profitForecastImport}) {
        services.dialogAnswers = {kNotes};
        form.press(label);
        services.clipboard = "";
        form.rightPress(label);
        EXPECT_NE(status().find("未导入"), std::string::npos) << label;
    }
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
    EXPECT_TRUE(program.periodStatsText.empty());
    EXPECT_EQ(form.control(ids::tableTextBox).text(), files.files[kFlow]);
    EXPECT_EQ(status(), "“盈利预测”未导入：没有内容");
    EXPECT_TRUE(services.messages.empty());  // no modal box
}

TEST_F(TableImport, SeveralFilesFromOneDialog) {
    services.severalFilesAnswers = {{kForecast, kFlow, kPeriod}};
    form.press(ids::periodStatsImport);
    ASSERT_EQ(services.dialogRequests.size(), 1u);
    EXPECT_TRUE(services.dialogRequests[0].multiSelect);
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
    EXPECT_EQ(program.periodStatsText, files.files[kPeriod]);
    EXPECT_EQ(program.profitForecastText, files.files[kForecast]);
    EXPECT_EQ(form.control(ids::tableTextBox).text(), files.files[kPeriod]);  // the last one
    EXPECT_EQ(toolTip(ids::fundFlowImport), "资金流向：已导入 5500 行");
    EXPECT_EQ(toolTip(ids::periodStatsImport), "阶段统计：已导入 5441 行");
    EXPECT_EQ(toolTip(ids::profitForecastImport), "盈利预测：已导入 5434 行");
    // Each went to its own slot, which needs no word when several come at once.
    EXPECT_EQ(status(),
              "盈利预测：已导入 5434 行；资金流向：已导入 5500 行；阶段统计：已导入 5441 行");
    const auto together = compute();
    EXPECT_FALSE(together.empty());

    // The same result as three imports one by one.
    daily::DailyProgram separate(services, files);
    Form separateForm(daily::mainWindow(separate), services);
    separateForm.fireCreated();
    const std::pair<std::string_view, const char*> imports[] = {
        {ids::fundFlowImport, kFlow},
        {ids::periodStatsImport, kPeriod},
        {ids::profitForecastImport, kForecast}};
    for (const auto& [label, path] : imports) {
        services.dialogAnswers = {path};
        separateForm.press(label);
    }
    separateForm.press(ids::computeLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil(
        [&separateForm] { return separateForm.control(ids::computeLabel).isEnabled(); }));
    EXPECT_EQ(separateForm.control(ids::resultList).rows(), together);
}

TEST_F(TableImport, DroppedFilesGoEachToItsTable) {
    services.dialogAnswers = {kFlow};
    form.press(ids::fundFlowImport);
    services.dialogAnswers = {kPeriod};
    form.press(ids::periodStatsImport);
    services.dialogAnswers = {kForecast};
    form.press(ids::profitForecastImport);
    const auto oneByOne = compute();

    daily::DailyProgram dropped(services, files);
    Form droppedForm(daily::mainWindow(dropped), services);
    droppedForm.fireCreated();
    ASSERT_TRUE(droppedForm.takesDroppedFiles());
    droppedForm.dropFiles({kPeriod, kForecast, kFlow});
    EXPECT_EQ(dropped.fundFlowText, files.files[kFlow]);
    EXPECT_EQ(dropped.periodStatsText, files.files[kPeriod]);
    EXPECT_EQ(dropped.profitForecastText, files.files[kForecast]);
    droppedForm.press(ids::computeLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil(
        [&droppedForm] { return droppedForm.control(ids::computeLabel).isEnabled(); }));
    EXPECT_EQ(droppedForm.control(ids::resultList).rows(), oneByOne);
}

TEST_F(TableImport, DropsThatAreNotThreeTables) {
    // A file that is no table is refused; the others are taken.
    form.dropFiles({kNotes, kPeriod});
    EXPECT_EQ(program.periodStatsText, files.files[kPeriod]);
    EXPECT_EQ(status(),
              "“notes.txt”未导入：标题行里没有“主力净流入”“二十日涨跌幅”“研报数”，认不出是哪张"
              "表；阶段统计：已导入 5441 行");
    // More files than tables: none is taken.
    form.dropFiles({kFlow, kForecast, kPeriod, kNotes});
    EXPECT_TRUE(program.fundFlowText.empty());
    EXPECT_TRUE(program.profitForecastText.empty());
    EXPECT_EQ(status(), "未导入：一次最多三个文件（共 4 个）");
    EXPECT_TRUE(services.messages.empty());
}

// Files no exporter writes: a pipe or a device, a file beyond the size limit. Each is refused
// with its reason on the status line, and every table keeps what it had.
TEST_F(TableImport, SpecialAndHugeFilesAreRefusedWithTheirReason) {
    services.dialogAnswers = {kFlow};
    form.press(ids::fundFlowImport);
    files.specialPaths.insert("/dev/zero");
    files.files["/data/huge.txt"] = files.files[kFlow];
    files.files["/data/huge.txt"].resize(daily::kMostTableBytes + 1, ' ');
    struct Case {
        const char* path;
        const char* status;
    };
    const Case cases[] = {
        {"/dev/zero", "“zero”未导入：这不是普通文件（是文件夹、管道或设备），没有读"},
        {"/data/huge.txt", "“huge.txt”未导入：这个文件有 129 MB，超过了导入的上限 128 MB"},
        {"/data/gone.txt", "“gone.txt”未导入：读不出这个文件"},
    };
    for (const Case& c : cases) {
        services.dialogAnswers = {c.path};
        form.press(ids::fundFlowImport);
        EXPECT_EQ(status(), c.status) << c.path;
        EXPECT_EQ(program.fundFlowText, files.files[kFlow]) << c.path;
        EXPECT_EQ(form.control(ids::tableTextBox).text(), files.files[kFlow]) << c.path;
    }
    // The clipboard has the same limit.
    services.clipboard = files.files["/data/huge.txt"];
    form.rightPress(ids::fundFlowImport);
    EXPECT_EQ(status(), "“资金流向”未导入：剪贴板里的文本有 129 MB，超过了导入的上限 128 MB");
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
    EXPECT_GE(services.backgroundRuns, 3) << "files are read off the user-interface thread";
}

// The window closed while files are read: the reading stops and nothing is taken.
TEST_F(TableImport, ClosingWhileFilesAreReadTakesNothing) {
    services.severalFilesAnswers = {{kFlow, kPeriod}};
    files.reads = 0;
    files.whileReading = [this] { services.closeWindowDuringBackgroundWork(); };
    form.press(ids::fundFlowImport);
    EXPECT_TRUE(program.fundFlowText.empty());
    EXPECT_TRUE(program.periodStatsText.empty());
    EXPECT_EQ(files.readsCancelled, 1) << "the read in progress saw the cancellation";
    EXPECT_EQ(files.reads, 1) << "the second file was not read";
}

// Text encoded as UTF-16 (with a byte-order mark), as spreadsheet and text editors save
// "Unicode text".
std::string utf16(const std::string& gbkText, bool bigEndian) {
    const std::string utf8 = gbkToUtf8(gbkText);
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// A table saved again by a spreadsheet or an editor, in UTF-16 or in UTF-8 with a byte-order
// mark, gives the same records, list and export as the table the finance software wrote.
TEST_F(TableImport, UnicodeTablesGiveTheSameExportAsGbk) {
    const std::string exportPath = "/data/export.txt";
    auto computeAndExport = [&](const std::string& flowBytes, const std::string& periodBytes) {
        daily::DailyProgram fresh(services, files);
        Form freshForm(daily::mainWindow(fresh), services);
        freshForm.fireCreated();
        files.files["/data/flow-saved-again.txt"] = flowBytes;
        files.files["/data/period-saved-again.txt"] = periodBytes;
        freshForm.dropFiles(
            {"/data/flow-saved-again.txt", "/data/period-saved-again.txt", kForecast});
        const std::string importStatus = gbkToUtf8(freshForm.control(ids::importStatus).caption());
        freshForm.press(ids::computeLabel);
        EXPECT_TRUE(services.pumpUiWorkUntil(
            [&freshForm] { return freshForm.control(ids::computeLabel).isEnabled(); }));
        files.files.erase(exportPath);
        services.dialogAnswers = {exportPath};
        freshForm.press(ids::exportLabel);
        return std::make_pair(importStatus, files.files[exportPath]);
    };
    const std::string flow = files.files[kFlow];
    const std::string period = files.files[kPeriod];
    const auto [gbkStatus, gbkExport] = computeAndExport(flow, period);
    ASSERT_GT(gbkExport.size(), 1000u);
    EXPECT_EQ(gbkStatus,
              "资金流向：已导入 5500 行；阶段统计：已导入 5441 行；盈利预测：已导入 5434 行");
    struct Case {
        const char* name;
        std::string flow;
        std::string period;
        const char* note;
    };
    const Case cases[] = {
        {"UTF-16 little-endian", utf16(flow, false), utf16(period, false), "（由 UTF-16 转换）"},
        {"UTF-16 big-endian", utf16(flow, true), utf16(period, true), "（由 UTF-16 转换）"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + gbkToUtf8(flow),
         "\xEF\xBB\xBF" + gbkToUtf8(period), "（由 UTF-8 转换）"},
    };
    for (const Case& c : cases) {
        const auto [unicodeStatus, unicodeExport] = computeAndExport(c.flow, c.period);
        EXPECT_EQ(unicodeExport, gbkExport) << c.name;
        const std::string note = c.note;
        std::string expected = "资金流向：已导入 5500 行";
        expected += note;
        expected += "；阶段统计：已导入 5441 行";
        expected += note;
        expected += "；盈利预测：已导入 5434 行";
        EXPECT_EQ(unicodeStatus, expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
