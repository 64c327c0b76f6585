// Tables no exporter writes: huge, binary, UTF-16, LF-only or CR-only lines. Each gives its
// defined result or skipped lines, and the window always comes back to idle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/gbk_text.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/table_text.h"
#include "support/example_tables.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

namespace ids = daily::ids;

class BadTableInput : public ::testing::Test {
  protected:
    BadTableInput() { form.fireCreated(); }
    ~BadTableInput() override { services.pumpUiWork(); }

    void importFile(std::string_view label, const std::string& bytes) {
        const std::string path = "/data/" + std::string(label) + ".txt";
        files.files[path] = bytes;
        services.dialogAnswers = {path};
        form.press(label);
    }

    bool idle() { return form.control(ids::computeLabel).isEnabled(); }

    ScriptedServices services;
    MemoryFileSystem files;
    daily::DailyProgram program{services, files};
    Form form{daily::mainWindow(program), services};
};

const std::string kFundFlowHeading = gbk("序号 代码 名称 最新 涨幅% 主力净流入\r\n");
const std::string kPeriodHeading = gbk("序号 代码 名称 a b c d e f 二十日涨跌幅\r\n");
const std::string kForecastHeading = gbk("序号 代码 名称 a b c d 研报数\r\n");

// Texts that are no table are refused at the import and the fund-flow table keeps what it had;
// odd texts under a real heading are taken. Either way "计算" comes back to idle.
TEST_F(BadTableInput, MalformedTablesAreRefusedOrGiveAResultAndIdle) {
    const std::string flow = readExampleTable("资金流向.txt");
    ASSERT_FALSE(flow.empty());
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131 + 7) % 255 + 1);  // no zero byte
    std::string lfOnly = flow;
    std::erase(lfOnly, '\r');
    struct Case {
        const char* name;
        std::string fundFlow;
        bool taken;
    };
    const Case cases[] = {
        {"binary", binary, false},
        {"UTF-16", std::string("\xFF\xFE\x8F\x5E\x00\x00", 6), false},
        {"CR-only lines under no heading", "head\r\n\r\r\n\r\r\n\r\r\n", false},
        {"binary under a real heading", kFundFlowHeading + binary, true},
        {"LF-only lines", lfOnly, true},
        {"numbers no one writes",
         kFundFlowHeading + "1 A a 1e400 --5 " + gbk("1e400亿") + "\r\n2 B b " +
             gbk("１２.５ ２ ０.７亿") + "\r\n",
         true},
    };
    importFile(ids::fundFlowImport, flow);
    importFile(ids::periodStatsImport, readExampleTable("阶段统计.txt"));
    importFile(ids::profitForecastImport, readExampleTable("盈利预测.txt"));
    for (const Case& c : cases) {
        const std::string before = program.fundFlowText;
        importFile(ids::fundFlowImport, c.fundFlow);
        const std::string& status = form.control(ids::importStatus).caption();
        // A table taken in has CR LF line ends, whatever it came with.
        EXPECT_EQ(program.fundFlowText, c.taken ? withCrLfLineEnds(c.fundFlow) : before) << c.name;
        EXPECT_EQ(status.find(gbk("未导入")) != std::string::npos, !c.taken) << c.name;
        form.press(ids::computeLabel);
        ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); })) << c.name;
        EXPECT_EQ(form.control(ids::computeLabel).caption(), gbk("计算")) << c.name;
    }
    EXPECT_TRUE(services.messages.empty());
    // The last case: 1e400亿 is an infinite inflow, full-width digits read as ASCII.
    const Control& list = form.control(ids::resultList);
    ASSERT_EQ(list.rowCount(), 2);
    const int a = list.cell(0, 0) == "A" ? 0 : 1;  // equal keys: the sort decides the order
    EXPECT_EQ(list.rows()[a],
              (std::vector<std::string>{"A", "a", "inf", "0", "inf" + gbk("亿"), "0", "0"}));
    EXPECT_EQ(list.rows()[1 - a],
              (std::vector<std::string>{"B", "b", "12.5", "2", "0.7" + gbk("亿"), "0", "0"}));
}

// Sanitizer builds run many times slower; the table is smaller there, with the same shape.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kHugeTableBytes = 10'000'000;
#else
constexpr std::size_t kHugeTableBytes = 50'000'000;
#endif

// The whole-market sample made kHugeTableBytes long by repeating its rows: every code appears
// again and again, and only its first row receives the other tables' figures.
std::string hugeTable(const std::string& table, bool onlyOutflowsRepeated) {
    std::string text = table;
    std::string rows;
    std::size_t start = table.find("\r\n") + 2;
    for (std::size_t end; (end = table.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string row = table.substr(start, end - start + 2);
        // Column 6 of an outflow starts with a minus sign: such rows are never listed.
        const std::vector<std::string> fields = splitLineFields(row);
        if (!onlyOutflowsRepeated || (fields.size() >= 6 && fields[5][0] == '-'))
            rows += row;
    }
    while (text.size() < kHugeTableBytes)
        text += rows;
    return text;
}

TEST_F(BadTableInput, HugeTableIsComputed) {
    const std::string flow = readExampleTable("资金流向.txt");
    ASSERT_FALSE(flow.empty());
    // The repeated rows are outflows, so the result stays the sample's own; what this shows
    // is the reading and joining of a huge table.
    importFile(ids::fundFlowImport, hugeTable(flow, true));
    importFile(ids::periodStatsImport, readExampleTable("阶段统计.txt"));
    importFile(ids::profitForecastImport, readExampleTable("盈利预测.txt"));
    form.press(ids::computeLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }, std::chrono::seconds(100)));
    EXPECT_GT(program.fundFlowRecords.size(), kHugeTableBytes / 125);  // rows of about 120 bytes
    EXPECT_GT(program.resultRecords.size(), 0u);
    EXPECT_EQ(form.control(ids::resultList).rowCount(),
              static_cast<int>(program.resultRecords.size()));
}

// The edit box's widget shows a bounded view of such a text; the table itself stays whole: a
// row after a 5 MB line is computed like any other.
TEST_F(BadTableInput, RowsAfterAHugeLineReachTheComputation) {
    const std::string table = kFundFlowHeading + "1 600000 a 7.5 1.2 " + gbk("1亿") + "\r\n" +
                              std::string(5'000'000, 'x') + "\r\n" + "2 000001 b 8.5 2.2 " +
                              gbk("2亿") + "\r\n";
    importFile(ids::periodStatsImport, kPeriodHeading);
    importFile(ids::profitForecastImport, kForecastHeading);
    importFile(ids::fundFlowImport, table);
    EXPECT_EQ(program.fundFlowText, table);
    EXPECT_EQ(form.control(ids::tableTextBox).text(), table);
    form.press(ids::computeLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    const Control& list = form.control(ids::resultList);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ((std::set<std::string>{list.cell(0, 0), list.cell(1, 0)}),
              (std::set<std::string>{"600000", "000001"}));
}

TEST_F(BadTableInput, ClosingDuringAHugeComputationStopsIt) {
    importFile(ids::fundFlowImport, hugeTable(readExampleTable("资金流向.txt"), false));
    importFile(ids::periodStatsImport,
               kPeriodHeading);  // every change 0: the slowest sort there is
    importFile(ids::profitForecastImport, kForecastHeading);
    form.press(ids::computeLabel);
    ASSERT_FALSE(idle());
    form.fireDestroying();  // waits for the worker, which gives up its sort
    services.pumpUiWork();
    EXPECT_EQ(form.control(ids::resultList).rowCount(), 0);
    EXPECT_TRUE(program.resultRecords.empty());
}

}  // namespace
}  // namespace kestrum
