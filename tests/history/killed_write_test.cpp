// A program killed while it keeps a load loses that load and nothing else; and the file is an
// ordinary SQLite database that the sqlite3 shell reads. POSIX only: a child process is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/history/ranking_history.h"
#include "history/history_fixtures.h"
#include "platform/sqlite/sqlite_ranking_history.h"
#include "support/command_output.h"
#include "support/scratch_folder.h"

namespace kestrum {
namespace {

using testing::beijingTime;
using testing::keptStock;
using testing::numberedRanking;
using testing::ScratchFolder;

TEST(RankingHistoryKilled, WhileKeepingALoadLosesOnlyThatLoad) {
    ScratchFolder folder;
    const Utf8Path file = folder.utf8PathOf("Kestrum.旬.db");
    {
        auto history = openRankingHistory(file);
        ASSERT_TRUE(history);
        ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 10), 100)));
    }

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SqliteHistoryOptions options;
        // Every row of the load is written (more than SQLite's page cache holds, so part of
        // it is in the log already) but not committed: the parent kills the process now.
        options.beforeCommit = [&] {
            const char byte = 'w';
            if (write(ready[1], &byte, 1) != 1)
                _exit(4);
            for (;;)
                pause();
        };
        auto history = openSqliteRankingHistory(file, options);
        if (!history)
            _exit(2);
        history->keep(numberedRanking(beijingTime(2024, 12, 11), 60000));
        _exit(3);
    }
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child never reached its commit (exit status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status));

    auto history = openRankingHistory(file);
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->takeSetAsideFile().empty()) << "an interrupted write is no damage";
    const std::optional<KeptRanking> kept = history->latestBefore(99991231);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->day(), 20241210);
    EXPECT_EQ(kept->stocks.size(), 100u);
    EXPECT_EQ(history->series("050000").size(), 0u) << "no row of the killed load";
    // The history goes on: the same load kept again is there.
    ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 11), 200)));
    EXPECT_EQ(history->latestBefore(99991231)->stocks.size(), 200u);
}

// What the sqlite3 shell prints for a query on the file.
std::string shellOutput(const Utf8Path& file, const std::string& query) {
    return testing::commandOutput("sqlite3 '" + file + "' \"" + query + "\"");
}

TEST(RankingHistoryFile, OpensInTheSqliteShellWithReadableTexts) {
    ScratchFolder folder;
    const Utf8Path file = folder.utf8PathOf("Kestrum.旬.db");
    {
        auto history = openRankingHistory(file);
        ASSERT_TRUE(history);
        ASSERT_TRUE(history->keep({beijingTime(2024, 12, 11, 15, 0),
                                   {keptStock("600000", "浦发银行", 123456789, 12.5f, -3.5f),
                                    keptStock("000001", "平安银行", 98765432)}}));
    }
    EXPECT_EQ(shellOutput(file, "SELECT day, data_time FROM ranking"), "20241211|1733900400\n");
    EXPECT_EQ(shellOutput(file,
                          "SELECT code, rank, name, price, ten_day_change, ten_day_inflow "
                          "FROM stock ORDER BY rank"),
              "600000|1|浦发银行|12.5|-3.5|123456789\n000001|2|平安银行|10.5|-1.25|98765432\n");
    EXPECT_EQ(shellOutput(file, "PRAGMA integrity_check"), "ok\n");
}

}  // namespace
}  // namespace kestrum
