#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/form/form.h"
#include "platform/curl/curl_transport.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tools/quote_server/quote_market.h"
#include "tools/quote_server/quote_server.h"

namespace kestrum {
namespace {

namespace ids = tenday::ids;

// Answers page requests from a synthetic market and notes what the progress label showed
// when each request went out.
class MarketTransport : public HttpTransport {
  public:
    MarketTransport(const std::vector<fixture::QuoteRow>& rows, Form*& form,
                    std::vector<std::string>& captions)
        : rows_(rows), form_(form), captions_(captions) {}

    HttpReply exchange(const HttpExchange& request) override {
        captions_.push_back(gbkToUtf8(form_->control(ids::musicLabel).caption()));
        const size_t at = request.url.find("&pn=");
        const int page = std::atoi(request.url.c_str() + at + 4);
        return {fixture::quotePageJson(rows_, page, 50), "", 200};
    }

  private:
    const std::vector<fixture::QuoteRow>& rows_;
    Form*& form_;
    std::vector<std::string>& captions_;
};

TEST(QuoteLoadWindow, StartLoadsShowsAndReportsProgress) {
    fixture::MarketShape shape;
    shape.stocks = 400;
    shape.atOrAboveThreshold = 120;
    const auto rows = fixture::makeMarket(shape);

    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    Form* form = nullptr;
    std::vector<std::string> captions;
    program.newHttpTransport = [&] {
        return std::make_unique<MarketTransport>(rows, form, captions);
    };
    program.quoteBase = "http://127.0.0.1:1";
    Form window(tenday::mainWindow(program), services);
    form = &window;
    window.fireCreated();

    ASSERT_EQ(program.allRecords.size(), 120u);
    const Control& left = window.control(ids::quoteList);
    ASSERT_EQ(left.rowCount(), 120);
    EXPECT_EQ(left.cell(0, 0), gbk(rows[0].code));
    EXPECT_EQ(left.cell(0, 1), gbk(rows[0].name));
    EXPECT_EQ(gbkToUtf8(left.cell(0, 4)), "35亿");
    EXPECT_EQ(gbkToUtf8(left.cell(119, 4)), "500万");

    ASSERT_EQ(captions.size(), 3u) << "the third page holds the first row below 5,000,000";
    EXPECT_EQ(captions[0], "正在载入行情…");
    EXPECT_EQ(captions[1], "载入第1页 共50只");
    EXPECT_EQ(captions[2], "载入第2页 共100只");
    EXPECT_GE(services.repaintCount, 3);
    EXPECT_EQ(window.control(ids::musicLabel).caption(), "") << "the label is free again";

    window.release(ids::computeLabel);
    EXPECT_GT(window.control(ids::resultList).rowCount(), 0);
}

TEST(QuoteLoadWindow, NoServiceLeavesAnEmptyListAndAWorkingWindow) {
    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);  // no transport: nothing can be fetched
    Form window(tenday::mainWindow(program), services);
    window.fireCreated();
    EXPECT_EQ(window.control(ids::quoteList).rowCount(), 0);
    EXPECT_EQ(window.control(ids::musicLabel).caption(), "");
    window.release(ids::computeLabel);
    EXPECT_EQ(window.control(ids::resultList).rowCount(), 0);
}

// A close of the window while page 2 is in flight: the transport sees the cancellation and
// no further page is asked for.
TEST(QuoteLoadWindow, CloseDuringTheLoadCancelsIt) {
    fixture::MarketShape shape;
    shape.stocks = 400;
    shape.atOrAboveThreshold = 300;
    const auto rows = fixture::makeMarket(shape);

    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    class ClosingTransport : public HttpTransport {
      public:
        ClosingTransport(const std::vector<fixture::QuoteRow>& rows, ScriptedServices& services,
                         int& requests)
            : rows_(rows), services_(services), requests_(requests) {}
        HttpReply exchange(const HttpExchange& request) override {
            const int page = ++requests_;
            if (request.cancellation == nullptr)
                return {};
            if (page == 2) {
                EXPECT_TRUE(services_.closeWindowDuringBackgroundWork());
            }
            if (request.cancellation->cancelled())
                return {"", "", 0, HttpOutcome::Cancelled};
            return {fixture::quotePageJson(rows_, page, 50), "", 200};
        }

      private:
        const std::vector<fixture::QuoteRow>& rows_;
        ScriptedServices& services_;
        int& requests_;
    };
    int requests = 0;
    program.newHttpTransport = [&] {
        return std::make_unique<ClosingTransport>(rows, services, requests);
    };
    Form window(tenday::mainWindow(program), services);
    window.fireCreated();

    EXPECT_EQ(requests, 2) << "nothing asked for after the close";
    EXPECT_EQ(program.allRecords.size(), 50u) << "the page before the close";
    EXPECT_EQ(gbkToUtf8(window.control(ids::statusLine).caption()),
              "共50只股票  数据时间 12-11 14:40，第2页已取消");
}

// F5 against a server whose ranking changed: the left list is the new ranking, the batch and
// the right list of the old one are gone; with the server gone, F5 says so.
TEST(QuoteLoadWindow, F5LoadsTheRankingAgain) {
    fixture::MarketShape before;
    before.stocks = 400;
    before.atOrAboveThreshold = 120;
    fixture::MarketShape after;
    after.stocks = 300;
    after.atOrAboveThreshold = 70;
    after.seed = 7;
    const auto newRanking = fixture::makeMarket(after);
    auto server =
        std::make_unique<fixture::QuoteServer>(fixture::marketPages(fixture::makeMarket(before)));
    ASSERT_TRUE(server->listening());

    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    program.newHttpTransport = curlTransportFactory();
    program.quoteBase = server->base();
    Form window(tenday::mainWindow(program), services);
    window.fireCreated();
    ASSERT_EQ(window.control(ids::quoteList).rowCount(), 120);
    window.release(ids::computeLabel);
    ASSERT_GT(window.control(ids::resultList).rowCount(), 0);
    ASSERT_FALSE(program.batchRecords.empty());

    server->setPages(fixture::marketPages(newRanking));
    window.pressKey(Key::F5);
    EXPECT_EQ(server->requests().size(), 2u) << "page 2 holds the first row below the minimum";
    const Control& left = window.control(ids::quoteList);
    ASSERT_EQ(left.rowCount(), 70);
    EXPECT_EQ(left.cell(0, 0), gbk(newRanking[0].code));
    EXPECT_EQ(left.cell(69, 0), gbk(newRanking[69].code));
    EXPECT_EQ(program.allRecords.size(), 70u);
    EXPECT_EQ(window.control(ids::resultList).rowCount(), 0);
    EXPECT_TRUE(program.batchRecords.empty());
    EXPECT_TRUE(program.screenedRecords.empty());
    EXPECT_EQ(gbkToUtf8(window.control(ids::statusLine).caption()),
              "共70只股票  数据时间 12-11 14:40");
    EXPECT_EQ(services.backgroundRuns, 2) << "each load away from the user-interface thread";

    window.release(ids::computeLabel);
    EXPECT_GT(window.control(ids::resultList).rowCount(), 0) << "the new ranking screens";

    server.reset();
    window.pressKey(Key::F5);
    EXPECT_EQ(window.control(ids::quoteList).rowCount(), 0);
    EXPECT_EQ(window.control(ids::resultList).rowCount(), 0);
    EXPECT_EQ(gbkToUtf8(window.control(ids::statusLine).caption()),
              "未能载入行情：无法连接行情服务器");
}

}  // namespace
}  // namespace kestrum
