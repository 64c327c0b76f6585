#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "common/cancellation.h"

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

// Answers page requests from a synthetic market, from whichever thread asks.
class MarketTransport : public HttpTransport {
  public:
    explicit MarketTransport(const std::vector<fixture::QuoteRow>& rows) : rows_(rows) {}

    HttpReply exchange(const HttpExchange& request) override {
        return {fixture::quotePageJson(rows_, pageOf(request.url), 50), "", 200};
    }

    static int pageOf(const std::string& url) {
        return std::atoi(url.c_str() + url.find("&pn=") + 4);
    }

  private:
    const std::vector<fixture::QuoteRow>& rows_;
};

// Notes what the progress label showed at each repaint the load asked for.
class CaptionRecordingServices : public ScriptedServices {
  public:
    void repaintNow(Form& form) override {
        ScriptedServices::repaintNow(form);
        captions.push_back(gbkToUtf8(form.control(ids::musicLabel).caption()));
    }
    std::vector<std::string> captions;
};

TEST(QuoteLoadWindow, StartLoadsShowsAndReportsProgress) {
    fixture::MarketShape shape;
    shape.stocks = 400;
    shape.atOrAboveThreshold = 120;
    const auto rows = fixture::makeMarket(shape);

    CaptionRecordingServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    program.newHttpTransport = [&] { return std::make_unique<MarketTransport>(rows); };
    program.quoteBase = "http://127.0.0.1:1";
    Form window(tenday::mainWindow(program), services);
    window.fireCreated();

    ASSERT_EQ(program.allRecords.size(), 120u);
    EXPECT_TRUE(isWholeRanking(program.lastQuoteLoad));
    EXPECT_EQ(program.lastQuoteLoad.dataTime, 1765435200) << "12-11 14:40 in Beijing";
    const Control& left = window.control(ids::quoteList);
    ASSERT_EQ(left.rowCount(), 120);
    EXPECT_EQ(left.cell(0, 0), gbk(rows[0].code));
    EXPECT_EQ(left.cell(0, 1), gbk(rows[0].name));
    EXPECT_EQ(gbkToUtf8(left.cell(0, 4)), "35亿");
    EXPECT_EQ(gbkToUtf8(left.cell(119, 4)), "500万");

    // The third page holds the first row below 5,000,000: two pages reported.
    ASSERT_GE(services.captions.size(), 3u);
    EXPECT_EQ(services.captions[0], "正在载入行情…");
    EXPECT_EQ(services.captions[1], "载入第1页 共50只");
    EXPECT_EQ(services.captions[2], "载入第2页 共100只");
    for (size_t i = 3; i < services.captions.size(); ++i)
        EXPECT_EQ(services.captions[i].find("载入第"), std::string::npos) << services.captions[i];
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

// A close of the window after page 1 was read, while the pages asked ahead are in flight: each
// of them is cancelled at once, and none is asked for after the close.
TEST(QuoteLoadWindow, CloseDuringTheLoadCancelsEveryPageInFlight) {
    fixture::MarketShape shape;
    shape.stocks = 400;
    shape.atOrAboveThreshold = 300;
    const auto rows = fixture::makeMarket(shape);

    // Page 1 is answered at once; every other page is held until its exchange is cancelled.
    struct Held {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> asked;
        std::vector<int> cancelled;
        bool closed = false;
    } held;
    class HoldingTransport : public HttpTransport {
      public:
        HoldingTransport(const std::vector<fixture::QuoteRow>& rows, Held& held)
            : rows_(rows), held_(held) {}
        HttpReply exchange(const HttpExchange& request) override {
            const int page = MarketTransport::pageOf(request.url);
            {
                std::unique_lock lock(held_.mutex);
                held_.asked.push_back(page);
                held_.changed.notify_all();
                EXPECT_FALSE(held_.closed) << "page " << page << " asked after the close";
                if (page == 1) {
                    // Answered once the pages up to 4 are asked for too.
                    EXPECT_TRUE(held_.changed.wait_for(lock, std::chrono::seconds(10),
                                                       [&] { return held_.asked.size() >= 4; }));
                    return {fixture::quotePageJson(rows_, page, 50), "", 200};
                }
            }
            std::mutex mutex;
            std::condition_variable woken;
            bool cancelled = false;
            {
                Cancellation::WakeUp wakeUp(request.cancellation, [&] {
                    std::lock_guard lock(mutex);
                    cancelled = true;
                    woken.notify_all();
                });
                std::unique_lock lock(mutex);
                woken.wait(lock, [&] { return cancelled; });
            }
            std::lock_guard lock(held_.mutex);
            held_.cancelled.push_back(page);
            return {"", "", 0, HttpOutcome::Cancelled};
        }

      private:
        const std::vector<fixture::QuoteRow>& rows_;
        Held& held_;
    };
    // The user closes the window when page 1 is shown as read.
    class ClosingServices : public ScriptedServices {
      public:
        explicit ClosingServices(Held& held) : held_(held) {}
        void repaintNow(Form& form) override {
            ScriptedServices::repaintNow(form);
            if (form.control(ids::musicLabel).caption().find(gbk("载入第1页")) == 0) {
                {
                    std::lock_guard lock(held_.mutex);
                    held_.closed = true;
                }
                EXPECT_TRUE(closeWindowDuringBackgroundWork());
            }
        }

      private:
        Held& held_;
    };

    ClosingServices services(held);
    MemoryFileSystem files;
    tenday::TenDayProgram program(services, files);
    program.newHttpTransport = [&] { return std::make_unique<HoldingTransport>(rows, held); };
    Form window(tenday::mainWindow(program), services);
    window.fireCreated();

    EXPECT_EQ(program.allRecords.size(), 50u) << "the page before the close";
    EXPECT_FALSE(isWholeRanking(program.lastQuoteLoad));
    EXPECT_EQ(gbkToUtf8(window.control(ids::statusLine).caption()),
              "共50只股票  数据时间 12-11 14:40，第2页已取消");
    // Pages 1 to 4 at once, page 5 perhaps in the moment between reading page 1 and the close.
    std::vector<int> asked = held.asked;
    std::sort(asked.begin(), asked.end());
    ASSERT_GE(asked.size(), 4u);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_LE(asked.back(), 5);
    std::vector<int> cancelled = held.cancelled;
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, std::vector<int>(asked.begin() + 1, asked.end()))
        << "every page in flight";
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
    // Under a path of its own: a page the first load asked ahead may still reach the server.
    program.quoteBase = server->base() + "/again";
    window.pressKey(Key::F5);
    // Page 2 holds the first row below the minimum; pages 3 to 5 may have been asked ahead.
    int asked = 0;
    for (const std::string& target : server->requests())
        asked += target.rfind("/again/", 0) == 0 ? 1 : 0;
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 5);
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
