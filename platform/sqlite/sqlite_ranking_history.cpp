/*
 * Keeps each trading day's ranking in one SQLite file and reads back either the latest day before
 * a given one or one stock's rows over all kept days. The file is opened lazily: start() opens or
 * creates it, checks that it is this program's schema and sets aside a damaged or foreign file
 * before starting anew. Every write runs keepOnce() in one immediate transaction that replaces the
 * day, trims old days and commits. Each read runs inside one read transaction. A damage code met
 * while in use sets the file aside, and a write is then tried once more on a fresh file. Texts are
 * GBK in memory and UTF-8 in the file, converted in batches by convertAll().
 */
#include "platform/sqlite/sqlite_ranking_history.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/charset.h"

namespace kestrum {
namespace {

// "KXUN": tells this program's history from any other SQLite database.
constexpr std::int64_t kApplicationId = 0x4B58554E;
// open() takes a file of ours with a higher user_version as damaged, so a later schema is set
// aside rather than written by this code.
constexpr std::int64_t kSchemaVersion = 1;

// Run only by createSchema(), on an empty database; the IF NOT EXISTS clauses let that run repeat
// without error.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking("
    " day INTEGER PRIMARY KEY,"  // the trading day, YYYYMMDD
    " data_time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS stock("
    " day INTEGER NOT NULL,"
    " code TEXT NOT NULL,"
    " rank INTEGER NOT NULL,"  // 1 for the largest inflow of the day
    " name TEXT NOT NULL,"
    " price REAL,"
    " ten_day_change REAL,"
    " ten_day_inflow INTEGER NOT NULL,"
    " PRIMARY KEY (day, code)) WITHOUT ROWID;";

// A file that is no database, or a database whose pages do not hold together.
bool isDamage(int result) {
    // Extended result codes are switched on in open(), so the primary code sits in the low byte; a
    // corruption subcode thus still counts as damage.
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The UTF-8 bytes are handed over as char8_t so that std::filesystem reads them as UTF-8 and not
// in the narrow native encoding.
std::filesystem::path fileSystemPath(const Utf8Path& path) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

// The error_code overload returns false instead of throwing, so a path that cannot be examined
// counts as absent.
bool exists(const Utf8Path& path) {
    std::error_code error;
    return std::filesystem::exists(fileSystemPath(path), error);
}

// One prepared statement, finalised when it goes.
class Statement {
  public:
    // SQLite leaves the handle null when preparing fails, and finalising a null handle does
    // nothing, so the destructor needs no check.
    Statement(sqlite3* db, const char* sql) {
        result_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    // SQLITE_OK when the statement could be prepared.
    int prepared() const { return result_; }

    void bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must live until the
    // statement is stepped; the callers bind vectors and strings that outlive every step.
    void bind(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
    }

    int step() { return sqlite3_step(statement_); }
    // Resetting keeps the bindings, which is why writeRanking() binds the day once and rebinds
    // only the other parameters for each row.
    void reset() { sqlite3_reset(statement_); }

    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    // NULL (how SQLite keeps a NaN) reads back as NaN.
    float single(int column) const {
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
            return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(statement_, column));
    }
    // The view points into SQLite's row and is valid only until the next step or reset; every
    // caller copies it before stepping again.
    std::string_view text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes
                   ? std::string_view(
                         bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string_view();
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
    int result_ = SQLITE_ERROR;
};

// Many short texts through one conversion call: joined by LF, which is part of no GBK
// double-byte character and no UTF-8 sequence, and split again. Texts that hold an LF
// themselves, or pieces that do not come back one for one, are converted one by one.
std::vector<std::string> convertAll(const std::vector<std::string_view>& texts,
                                    std::string (*convert)(std::string_view)) {
    // Two texts "A" and "B" are joined to "A\nB\n"; if the conversion splits back into two pieces
    // ending exactly at the end, those pieces are the answer.
    std::vector<std::string> converted;
    converted.reserve(texts.size());
    std::string joined;
    bool joinable = true;
    for (std::string_view text : texts) {
        if (text.find('\n') != std::string_view::npos) {
            joinable = false;
            break;
        }
        joined.append(text);
        joined.push_back('\n');
    }
    if (joinable) {
        const std::string whole = convert(joined);
        std::size_t start = 0;
        for (std::size_t end = whole.find('\n'); end != std::string::npos;
             end = whole.find('\n', start)) {
            converted.push_back(whole.substr(start, end - start));
            start = end + 1;
        }
        // Both checks are needed: a conversion that lost or added an LF changes the count, and
        // text after the last LF means a piece was merged or cut.
        if (converted.size() == texts.size() && start == whole.size())
            return converted;
        converted.clear();
    }
    // The fallback always yields one result per input, so callers may index the result as they
    // index the input, even for an empty input.
    for (std::string_view text : texts)
        converted.push_back(convert(text));
    return converted;
}

// db_ is null both before the file exists and after close(); every public call starts it on
// demand.
class SqliteRankingHistory : public RankingHistory {
  public:
    SqliteRankingHistory(Utf8Path file, SqliteHistoryOptions options)
        : file_(std::move(file)), options_(std::move(options)) {}
    SqliteRankingHistory(const SqliteRankingHistory&) = delete;
    SqliteRankingHistory& operator=(const SqliteRankingHistory&) = delete;
    ~SqliteRankingHistory() override { close(); }

    // Opens the file; one that is no history of ours is set aside and a new one started.
    // A missing file is made by the first load kept (`create`), not before: a program that
    // never keeps a load leaves no file behind.
    bool start(bool create) {
        // Without `create`, a missing file is success with db_ still null; the reads then find
        // nothing and the first keep creates the file.
        if (!create && !exists(file_))
            return true;
        Opening opening = open();
        // A damaged file is set aside once and the opening retried; damage found again, or a
        // failed set-aside, makes the start fail.
        if (opening == Opening::Damaged) {
            close();
            if (!setAside())
                return false;
            opening = open();
        }
        if (opening != Opening::Ready) {
            close();
            return false;
        }
        return true;
    }

    bool keep(const KeptRanking& ranking) override {
        // An empty or dayless ranking is refused before any file is touched.
        if (ranking.day() == 0 || ranking.stocks.empty())
            return false;
        if (!db_ && !start(true))
            return false;
        int result = keepOnce(ranking);
        // After damage, startOver() renames the file away and its start(false) finds no file,
        // leaving db_ null, so start(true) creates the new one and the ranking is written once
        // more.
        if (isDamage(result) && startOver() && (db_ || start(true)))
            result = keepOnce(ranking);
        return result == SQLITE_OK;
    }

    std::optional<KeptRanking> latestBefore(TradingDay day) override {
        if (!db_ && !start(false))
            return std::nullopt;
        std::optional<KeptRanking> ranking;
        // A read that finds damage sets the file aside for later calls, but still returns nothing
        // for this one.
        const int result = inReadTransaction([&] { return readLatestBefore(day, ranking); });
        if (isDamage(result))
            startOver();
        if (result != SQLITE_OK)
            return std::nullopt;
        return ranking;
    }

    std::vector<StockDay> series(std::string_view code) override {
        if (!db_ && !start(false))
            return {};
        std::vector<StockDay> days;
        const int result = inReadTransaction([&] { return readSeries(code, days); });
        if (isDamage(result))
            startOver();
        if (result != SQLITE_OK)
            return {};
        return days;
    }

    // The path is handed out once; the exchange leaves it empty until the next set-aside.
    Utf8Path takeSetAsideFile() override { return std::exchange(setAside_, {}); }

  private:
    enum class Opening { Ready, Damaged, Unavailable };

    Opening open() {
        // Even on failure SQLite may leave a handle in db_; start() closes it whenever the opening
        // is not Ready.
        const int opened = sqlite3_open_v2(file_.c_str(), &db_,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (opened != SQLITE_OK)
            return Opening::Unavailable;
        sqlite3_extended_result_codes(db_, 1);
        // Another copy of the program may be writing its load.
        sqlite3_busy_timeout(db_, 2000);

        std::int64_t applicationId = 0;
        std::int64_t version = 0;
        std::int64_t objects = 0;
        // These first reads of the header are where a file that is no database shows up, as
        // SQLITE_NOTADB.
        int result = queryInteger("PRAGMA application_id", applicationId);
        if (result == SQLITE_OK)
            result = queryInteger("PRAGMA user_version", version);
        if (result == SQLITE_OK)
            result = queryInteger("SELECT count(*) FROM sqlite_master", objects);
        if (result != SQLITE_OK)
            return isDamage(result) ? Opening::Damaged : Opening::Unavailable;

        // An application id of 0 with no schema objects is a newly created or empty file and gets
        // the schema; a zero id with tables is someone else's database and falls to the branch
        // below.
        if (applicationId == 0 && objects == 0) {
            result = createSchema();
            if (result != SQLITE_OK)
                return isDamage(result) ? Opening::Damaged : Opening::Unavailable;
        } else if (applicationId != kApplicationId || version > kSchemaVersion) {
            return Opening::Damaged;  // another program's database, or a later one of ours
        }
        // Both tables with every column this program reads and writes.
        Statement rankings(db_, "SELECT day, data_time FROM ranking LIMIT 0");
        Statement stocks(db_,
                         "SELECT day, code, rank, name, price, ten_day_change, ten_day_inflow "
                         "FROM stock LIMIT 0");
        for (const int prepared : {rankings.prepared(), stocks.prepared()}) {
            if (prepared == SQLITE_BUSY || prepared == SQLITE_LOCKED)
                return Opening::Unavailable;
            if (prepared != SQLITE_OK)
                return Opening::Damaged;
        }
        // A write-ahead log: a commit is one append, and a program killed while writing
        // leaves an incomplete tail that the next opening ignores.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        return Opening::Ready;
    }

    void close() {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // A statement that yields no row leaves `value` untouched and still returns SQLITE_OK, so the
    // zero defaults in open() stand.
    int queryInteger(const char* sql, std::int64_t& value) {
        Statement statement(db_, sql);
        if (statement.prepared() != SQLITE_OK)
            return statement.prepared();
        const int stepped = statement.step();
        if (stepped == SQLITE_ROW) {
            value = statement.integer(0);
            return SQLITE_OK;
        }
        return stepped == SQLITE_DONE ? SQLITE_OK : stepped;
    }

    int createSchema() {
        // The write lock is taken before the marks and tables are written, so they are committed
        // together or rolled back together.
        int result = exec("BEGIN IMMEDIATE");
        if (result != SQLITE_OK)
            return result;
        const std::string marks = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                  ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        result = exec(marks.c_str());
        if (result == SQLITE_OK)
            result = exec(kSchema);
        if (result == SQLITE_OK)
            result = exec("COMMIT");
        if (result != SQLITE_OK)
            exec("ROLLBACK");
        return result;
    }

    // The file (with its log) moves to the first free set-aside name; a file that cannot
    // be moved leaves the history unavailable rather than lost.
    bool setAside() {
        Utf8Path target;
        // Takes the first number for which neither the file nor either log exists.
        for (int number = 1; number < 10000; ++number) {
            target = setAsidePath(file_, number);
            if (!exists(target) && !exists(target + "-wal") && !exists(target + "-journal"))
                break;
        }
        std::error_code error;
        std::filesystem::rename(fileSystemPath(file_), fileSystemPath(target), error);
        // The file is left where it was when it cannot be moved, and the caller reports the
        // history unavailable.
        if (error)
            return false;
        // A log left beside the file belongs to it, never to the new history.
        for (const char* suffix : {"-wal", "-journal"}) {
            const Utf8Path log = file_ + suffix;
            if (!exists(log))
                continue;
            // A log that cannot be moved is deleted, so SQLite never applies it to the new file
            // made under the old name.
            std::filesystem::rename(fileSystemPath(log), fileSystemPath(target + suffix), error);
            if (error)
                std::filesystem::remove(fileSystemPath(log), error);
        }
        // The shared-memory index is only dropped; it belongs to the old file and is rebuilt from
        // the log.
        std::filesystem::remove(fileSystemPath(file_ + "-shm"), error);
        setAside_ = target;
        return true;
    }

    // Damage found while in use: the file is set aside and a new history started.
    bool startOver() {
        // After the rename no file is left, so start(false) succeeds with db_ null; the next keep
        // makes the new file.
        close();
        return setAside() && start(false);
    }

    // Without a file yet there is nothing to read: the read finds nothing.
    template <typename Read>
    int inReadTransaction(Read read) {
        // SQLITE_OK without a database leaves the caller's output empty, which the public reads
        // return as nothing found.
        if (!db_)
            return SQLITE_OK;
        // Both reads of latestBefore() and the join of series() see one snapshot, even while
        // another copy commits.
        int result = exec("BEGIN");
        if (result != SQLITE_OK)
            return result;
        result = read();
        exec(result == SQLITE_OK ? "COMMIT" : "ROLLBACK");
        return result;
    }

    int keepOnce(const KeptRanking& ranking) {
        if (!db_)
            return SQLITE_MISUSE;
        const std::vector<KeptStock>& stocks = ranking.stocks;
        std::vector<std::string_view> codeTexts, nameTexts;
        for (const KeptStock& stock : stocks) {
            codeTexts.push_back(stock.code);
            nameTexts.push_back(stock.name);
        }
        // Codes and names are stored as UTF-8 and held as GBK in memory; the sort below compares
        // the UTF-8 codes.
        const std::vector<std::string> codes = convertAll(codeTexts, gbkToUtf8);
        const std::vector<std::string> names = convertAll(nameTexts, gbkToUtf8);
        // Written in key order, the day's rows fill pages one after the other. Stable, so that
        // of a code that comes twice the first one is written first and kept.
        std::vector<std::size_t> order(stocks.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return codes[a] < codes[b]; });

        int result = exec("BEGIN IMMEDIATE");
        if (result != SQLITE_OK)
            return result;
        result = writeRanking(ranking, codes, names, order);
        if (result == SQLITE_OK)
            result = trim();
        // The hook runs inside the write transaction, after trimming and before the commit.
        if (result == SQLITE_OK && options_.beforeCommit)
            options_.beforeCommit();
        if (result == SQLITE_OK)
            result = exec("COMMIT");
        if (result != SQLITE_OK)
            exec("ROLLBACK");
        return result;
    }

    int writeRanking(const KeptRanking& ranking, const std::vector<std::string>& codes,
                     const std::vector<std::string>& names, const std::vector<std::size_t>& order) {
        const std::int64_t day = ranking.day();
        Statement kept(db_, "SELECT data_time FROM ranking WHERE day = ?1");
        if (kept.prepared() != SQLITE_OK)
            return kept.prepared();
        kept.bind(1, day);
        const int found = kept.step();
        // A kept day whose data_time is later than this one is left untouched and counts as
        // success; with 1500 kept, 1400 is skipped while 1500 or later rewrites the day.
        if (found == SQLITE_ROW && kept.integer(0) > ranking.dataTime)
            return SQLITE_OK;  // the day already has later data
        if (found != SQLITE_ROW && found != SQLITE_DONE)
            return found;

        // The day's old rows go first, so stocks missing from the new ranking do not linger.
        Statement removeStocks(db_, "DELETE FROM stock WHERE day = ?1");
        Statement putRanking(db_, "INSERT OR REPLACE INTO ranking(day, data_time) VALUES(?1, ?2)");
        Statement putStock(db_,
                           "INSERT OR IGNORE INTO stock(day, code, rank, name, price, "
                           "ten_day_change, ten_day_inflow) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const Statement* statement : {&removeStocks, &putRanking, &putStock}) {
            if (statement->prepared() != SQLITE_OK)
                return statement->prepared();
        }
        removeStocks.bind(1, day);
        int result = removeStocks.step();
        if (result != SQLITE_DONE)
            return result;
        putRanking.bind(1, day);
        putRanking.bind(2, ranking.dataTime);
        result = putRanking.step();
        if (result != SQLITE_DONE)
            return result;
        putStock.bind(1, day);
        for (const std::size_t index : order) {
            const KeptStock& stock = ranking.stocks[index];
            putStock.bind(2, codes[index]);
            // index + 1 is the stock's place in the ranking as given, so readLatestBefore() can
            // restore that order with ORDER BY rank.
            putStock.bind(3, static_cast<std::int64_t>(index + 1));
            putStock.bind(4, names[index]);
            putStock.bind(5, static_cast<double>(stock.price));
            putStock.bind(6, static_cast<double>(stock.tenDayChange));
            putStock.bind(7, stock.tenDayNetInflow);
            result = putStock.step();
            putStock.reset();
            if (result != SQLITE_DONE)
                return result;
        }
        return SQLITE_OK;
    }

    // Only the latest kKeptTradingDays days stay.
    int trim() {
        // OFFSET kKeptTradingDays - 1 finds the oldest day still kept: with a limit of 3 and days
        // 1 to 5 stored it gives day 3, and days 1 and 2 are deleted. Fewer days than the limit
        // give no row and nothing is removed.
        Statement oldestKept(db_, "SELECT day FROM ranking ORDER BY day DESC LIMIT 1 OFFSET ?1");
        if (oldestKept.prepared() != SQLITE_OK)
            return oldestKept.prepared();
        oldestKept.bind(1, std::int64_t{kKeptTradingDays - 1});
        const int found = oldestKept.step();
        if (found == SQLITE_DONE)
            return SQLITE_OK;
        if (found != SQLITE_ROW)
            return found;
        const std::int64_t oldest = oldestKept.integer(0);
        // The day just written counts, since trimming runs in the same transaction; a day written
        // older than all kept ones is removed at once.
        for (const char* sql :
             {"DELETE FROM stock WHERE day < ?1", "DELETE FROM ranking WHERE day < ?1"}) {
            Statement remove(db_, sql);
            if (remove.prepared() != SQLITE_OK)
                return remove.prepared();
            remove.bind(1, oldest);
            const int result = remove.step();
            if (result != SQLITE_DONE)
                return result;
        }
        return SQLITE_OK;
    }

    // Strictly earlier days only; with none, `ranking` stays empty and the result is still
    // SQLITE_OK.
    int readLatestBefore(TradingDay day, std::optional<KeptRanking>& ranking) {
        Statement latest(db_,
                         "SELECT day, data_time FROM ranking WHERE day < ?1 "
                         "ORDER BY day DESC LIMIT 1");
        if (latest.prepared() != SQLITE_OK)
            return latest.prepared();
        latest.bind(1, std::int64_t{day});
        int result = latest.step();
        if (result == SQLITE_DONE)
            return SQLITE_OK;
        if (result != SQLITE_ROW)
            return result;
        const std::int64_t keptDay = latest.integer(0);
        KeptRanking kept;
        kept.dataTime = latest.integer(1);

        Statement stocks(db_,
                         "SELECT code, name, price, ten_day_change, ten_day_inflow FROM stock "
                         "WHERE day = ?1 ORDER BY rank");
        if (stocks.prepared() != SQLITE_OK)
            return stocks.prepared();
        stocks.bind(1, keptDay);
        // The texts are copied out at each step and converted in one batch after the loop, since
        // their views die on the next step.
        std::vector<std::string> texts;  // code, name, code, name, ...
        while ((result = stocks.step()) == SQLITE_ROW) {
            texts.emplace_back(stocks.text(0));
            texts.emplace_back(stocks.text(1));
            KeptStock stock;
            stock.price = stocks.single(2);
            stock.tenDayChange = stocks.single(3);
            stock.tenDayNetInflow = stocks.integer(4);
            kept.stocks.push_back(std::move(stock));
        }
        if (result != SQLITE_DONE)
            return result;
        const std::vector<std::string> gbkTexts =
            convertAll(std::vector<std::string_view>(texts.begin(), texts.end()), utf8ToGbk);
        // Each row pushed two texts, so stock i finds its code at 2i and its name at 2i + 1.
        for (std::size_t i = 0; i < kept.stocks.size(); ++i) {
            kept.stocks[i].code = gbkTexts[2 * i];
            kept.stocks[i].name = gbkTexts[2 * i + 1];
        }
        ranking = std::move(kept);
        return SQLITE_OK;
    }

    int readSeries(std::string_view code, std::vector<StockDay>& days) {
        // Day by day through the kept days, each a look-up of (day, code).
        Statement series(db_,
                         "SELECT r.day, r.data_time, s.name, s.price, s.ten_day_change, "
                         "s.ten_day_inflow FROM ranking AS r CROSS JOIN stock AS s "
                         "ON s.day = r.day AND s.code = ?1 ORDER BY r.day");
        if (series.prepared() != SQLITE_OK)
            return series.prepared();
        // The code is looked up in UTF-8, the form it is stored in, while each row gets the
        // caller's GBK code back.
        const std::string utf8Code = gbkToUtf8(code);
        series.bind(1, utf8Code);
        std::string lastName, lastGbkName;
        int result;
        while ((result = series.step()) == SQLITE_ROW) {
            StockDay day;
            day.day = static_cast<TradingDay>(series.integer(0));
            day.dataTime = series.integer(1);
            day.stock.code = std::string(code);
            // A stock keeps its name for long stretches: converted once per change.
            const std::string_view name = series.text(2);
            // The empty-days test covers a first row whose name is empty, which would otherwise
            // match the empty lastName and skip the conversion.
            if (name != lastName || days.empty()) {
                lastName = name;
                lastGbkName = utf8ToGbk(name);
            }
            day.stock.name = lastGbkName;
            day.stock.price = series.single(3);
            day.stock.tenDayChange = series.single(4);
            day.stock.tenDayNetInflow = series.integer(5);
            days.push_back(std::move(day));
        }
        return result == SQLITE_DONE ? SQLITE_OK : result;
    }

    Utf8Path file_;
    SqliteHistoryOptions options_;
    sqlite3* db_ = nullptr;
    Utf8Path setAside_;
};

}  // namespace

std::unique_ptr<RankingHistory> openSqliteRankingHistory(const Utf8Path& file,
                                                         SqliteHistoryOptions options) {
    // The folder is made first, so the file can be created later; a folder that cannot be made
    // gives no history.
    if (const Utf8Path folder = folderOfPath(file); !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(fileSystemPath(folder), error);
        if (error)
            return nullptr;
    }
    auto history = std::make_unique<SqliteRankingHistory>(file, std::move(options));
    // start(false) opens an existing file but makes none; a file appears only with the first kept
    // ranking.
    if (!history->start(false))
        return nullptr;
    return history;
}

// Default options: no hook runs before a commit.
std::unique_ptr<RankingHistory> openRankingHistory(const Utf8Path& file) {
    return openSqliteRankingHistory(file, {});
}

}  // namespace kestrum
