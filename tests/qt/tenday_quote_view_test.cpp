// kestrum_xun against the loopback quote server on the Qt backend: the ranking arrives in
// the left list with its Chinese names and 亿/万 amounts, and "计算" fills the right list.
#include <gtest/gtest.h>
#include <QTest>
#include <QTreeView>

#include "platform/curl/curl_transport.h"
#include "platform/qt/form_widget.h"
#include "qt_test_support.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tools/quote_server/quote_server.h"

namespace kestrum {
namespace {

namespace ids = tenday::ids;

TEST(TenDayQuoteView, RankingFromTheServerShowsAndScreens) {
    testApplication();
    const std::vector<fixture::QuoteRow> market = fixture::makeMarket();
    // The server serves pages built from the same fixture market the assertions below read.
    fixture::QuoteServer server(fixture::marketPages(market));
    ASSERT_TRUE(server.listening());

    ScriptedServices services;
    MemoryFileSystem files{"/opt/kestrum"};
    Running<tenday::TenDayProgram> running(services, files);
    tenday::TenDayProgram& program = running.program();
    // The curl transport makes the program's requests go over real HTTP to the loopback server at
    // quoteBase.
    program.newHttpTransport = curlTransportFactory();
    program.quoteBase = server.base();
    Form& form = running.form();
    FormWidget widget(form);
    widget.show();
    // The ranking is expected in the left list after fireCreated and one turn of the event loop,
    // with no further waiting.
    form.fireCreated();
    QApplication::processEvents();

    auto model = [&widget](std::string_view list) {
        return static_cast<QTreeView*>(widget.widgetOf(list))->model();
    };
    QAbstractItemModel* left = model(ids::quoteList);
    // The left list holds only the fixture's rows at or above its threshold.
    ASSERT_EQ(left->rowCount(), fixture::MarketShape().atOrAboveThreshold);
    EXPECT_EQ(left->data(left->index(0, 0)).toString(), QString::fromStdString(market[0].code));
    EXPECT_EQ(left->data(left->index(0, 1)).toString(), QString::fromStdString(market[0].name));
    // Column 4 is the amount: the first row's reads in 亿 and the last, smallest row's is exactly
    // 500万.
    EXPECT_TRUE(left->data(left->index(0, 4)).toString().endsWith(QStringLiteral("亿")));
    const int last = left->rowCount() - 1;
    EXPECT_EQ(left->data(left->index(last, 4)).toString(), QStringLiteral("500万"));

    QAbstractItemModel* right = model(ids::resultList);
    EXPECT_EQ(right->rowCount(), 0);
    // Clicking the compute label runs the screening that fills the right list.
    QTest::mouseClick(widget.widgetOf(ids::computeLabel), Qt::LeftButton);
    QApplication::processEvents();  // the view learns of the rows at the next turn
    ASSERT_GT(right->rowCount(), 0);
    // The right list has one row for each screened record the program kept.
    ASSERT_EQ(right->rowCount(), static_cast<int>(program.screenedRecords.size()));
    for (int row = 0; row < right->rowCount(); ++row) {
        // Column 3 of each screened row must be negative or zero.
        EXPECT_TRUE(right->data(right->index(row, 3)).toString().startsWith('-') ||
                    right->data(right->index(row, 3)).toString() == QStringLiteral("0"))
            << "the \"<0\" range";
    }
}

}  // namespace
}  // namespace kestrum
