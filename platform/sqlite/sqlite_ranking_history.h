// The ranking history (common/history/ranking_history.h) in an SQLite database file, the one
// implementation both builds link: Debian's libsqlite3 on Linux, SQLite compiled from Debian's
// source package with mingw-w64 for Windows. It lives here, among the backends, because it is
// a library with its own file access, locking and C header: the logic sees only the interface.
//
// The file opens in the sqlite3 shell. Tables: ranking(day, data_time), one row per kept
// trading day; stock(day, code, rank, name, price, ten_day_change, ten_day_inflow), one row per
// stock and day, keyed by day and code so that a load is written in one place and a stock's
// series is one look-up per day. Texts are UTF-8 in the file. The database is marked with its
// own application id, which tells it from other programs' databases.
#pragma once

#include <functional>
#include <memory>

#include "common/history/ranking_history.h"

namespace kestrum {

struct SqliteHistoryOptions {
    // Runs inside the transaction that keeps a load, after its rows are written and before
    // they are committed: a test stops the process there.
    std::function<void()> beforeCommit;
};

std::unique_ptr<RankingHistory> openSqliteRankingHistory(const Utf8Path& file,
                                                         SqliteHistoryOptions options);

}  // namespace kestrum
