// The board in one SQLite file: one connection behind a lock, in WAL mode, so readers do not
// wait for a writer and a crash leaves the last committed run. The file is watched: one that is
// deleted or replaced under the board, or a disk that is full, makes the board refuse runs
// (503) rather than keep them where they are lost.
#include "board/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <mutex>

namespace board {
namespace {

const char Schema[] = "CREATE TABLE IF NOT EXISTS runs ("
                      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " digest TEXT NOT NULL UNIQUE,"
                      " name TEXT NOT NULL,"
                      " score INTEGER NOT NULL,"
                      " level INTEGER NOT NULL,"
                      " rows_cleared INTEGER NOT NULL,"
                      " length_ms INTEGER NOT NULL,"
                      " submitted TEXT NOT NULL,"
                      " recording TEXT NOT NULL);"
                      "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (score DESC, id);"
                      "CREATE INDEX IF NOT EXISTS runs_by_name ON runs (name, score DESC, id);";

// The free space below which the disk counts as full: a run and its journal need far less.
constexpr uint64_t LeastFreeBytes = 1u << 20;

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw Unavailable(std::string("the board's database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    void Bind(int index, const std::string& value) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    // True while there is a row.
    bool Step() {
        int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw Unavailable(std::string("the board's database: ") + sqlite3_errmsg(db_));
    }
    int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        return text == nullptr
                   ? std::string()
                   : std::string(reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// The columns of a daily run, added to a board made before there were any.
const char* const DayColumns[] = {"day TEXT", "day_score INTEGER NOT NULL DEFAULT 0",
                                  "day_level INTEGER NOT NULL DEFAULT 0",
                                  "day_rows INTEGER NOT NULL DEFAULT 0"};
const char DayIndex[] = "CREATE INDEX IF NOT EXISTS runs_by_day ON runs (day, name, day_score "
                        "DESC, id);";

// Each name's best run, and its best first game of each day, kept by the database as runs come
// in: a place is then counted over names, from an index alone, instead of over every run, so
// that asking for one costs a board of a million runs little more than a board of ten.
const char Bests[] =
    "CREATE TABLE IF NOT EXISTS bests (name TEXT PRIMARY KEY, score INTEGER NOT NULL,"
    " id INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS bests_by_score ON bests (score DESC, id);"
    "CREATE TABLE IF NOT EXISTS day_bests (day TEXT NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (day, name)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS day_bests_by_score ON day_bests (day, score DESC, id);"
    "CREATE TRIGGER IF NOT EXISTS runs_keep_bests AFTER INSERT ON runs BEGIN"
    " INSERT INTO bests (name, score, id) VALUES (NEW.name, NEW.score, NEW.id)"
    "  ON CONFLICT (name) DO UPDATE SET score = excluded.score, id = excluded.id"
    "  WHERE excluded.score > bests.score"
    "   OR (excluded.score = bests.score AND excluded.id < bests.id);"
    " INSERT INTO day_bests (day, name, score, id)"
    "  SELECT NEW.day, NEW.name, NEW.day_score, NEW.id WHERE NEW.day IS NOT NULL"
    "  ON CONFLICT (day, name) DO UPDATE SET score = excluded.score, id = excluded.id"
    "  WHERE excluded.score > day_bests.score"
    "   OR (excluded.score = day_bests.score AND excluded.id < day_bests.id);"
    "END;";
// A board made before there were bests: its runs' bests, once.
const char FillBests[] =
    "INSERT INTO bests (name, score, id) SELECT name, score, id FROM runs r WHERE id ="
    " (SELECT b.id FROM runs b WHERE b.name = r.name ORDER BY b.score DESC, b.id LIMIT 1);"
    "INSERT INTO day_bests (day, name, score, id) SELECT day, name, day_score, id FROM runs r"
    " WHERE day IS NOT NULL AND id = (SELECT b.id FROM runs b WHERE b.day = r.day"
    " AND b.name = r.name ORDER BY b.day_score DESC, b.id LIMIT 1);";

// The day last, empty for a run of no day.
const char Columns[] = "id, digest, name, score, level, rows_cleared, length_ms, submitted, day";
// A day's table reads a run's first game in place of its best.
const char DayTableColumns[] =
    "id, digest, name, day_score, day_level, day_rows, length_ms, submitted, day";

StoredRun ReadRun(Statement& row) {
    StoredRun run;
    run.id = row.Integer(0);
    run.digest = row.Text(1);
    run.name = row.Text(2);
    run.score = row.Integer(3);
    run.level = static_cast<int32_t>(row.Integer(4));
    run.rows = static_cast<int32_t>(row.Integer(5));
    run.lengthMs = row.Integer(6);
    run.submitted = row.Text(7);
    run.day = row.Text(8);
    return run;
}

class SqliteStore : public Store {
  public:
    explicit SqliteStore(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // Each step's error, or "" when it went well.
        auto exec = [this](const std::string& sql) {
            char* error = nullptr;
            if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
                return std::string();
            std::string why = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            return why;
        };
        // One transaction, so that two boards started on one file make and fill it once.
        std::string why = exec(std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") +
                               "BEGIN IMMEDIATE;" + Schema);
        // SQLite adds no column "if not exists": a board that has it already says so.
        for (const char* column : DayColumns) {
            if (!why.empty()) break;
            why = exec(std::string("ALTER TABLE runs ADD COLUMN ") + column);
            if (why.rfind("duplicate column name", 0) == 0) why.clear();
        }
        if (why.empty()) {
            try {
                bool hadBests =
                    Statement(db_, "SELECT 1 FROM sqlite_master WHERE name = 'bests'").Step();
                why = exec(std::string(DayIndex) + Bests + (hadBests ? "" : FillBests) + "COMMIT;");
            } catch (const Unavailable& fault) {
                why = fault.what();
            }
        }
        if (!why.empty()) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot use " + path + ": " + why);
        }
        struct stat file {};
        if (stat(path.c_str(), &file) != 0) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot find " + path + " after opening it");
        }
        device_ = file.st_dev;
        inode_ = file.st_ino;
        std::string folder =
            path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
        folder_ = folder.empty() ? "." : folder;
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    int64_t Insert(const StoredRun& run, bool& added) override {
        std::lock_guard<std::mutex> hold(lock_);
        std::string why;
        if (!Usable(run.recording.size() * 4, why)) throw Unavailable(why);
        int64_t id = InsertLocked(run, added);
        // Deleted or replaced while it was written: the run is not where the next start finds it.
        if (!Usable(0, why)) throw Unavailable(why);
        return id;
    }

    std::optional<StoredRun> FindDigest(const std::string& digest) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement find(db_,
                       (std::string("SELECT ") + Columns + " FROM runs WHERE digest = ?").c_str());
        find.Bind(1, digest);
        if (!find.Step()) return std::nullopt;
        return ReadRun(find);
    }

    std::vector<StoredRun> Top(int limit) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement top(db_, (std::string("SELECT ") + Columns +
                            " FROM runs WHERE id IN (SELECT id FROM bests ORDER BY score DESC, id"
                            " LIMIT ?) ORDER BY score DESC, id")
                               .c_str());
        top.Bind(1, limit);
        std::vector<StoredRun> runs;
        while (top.Step())
            runs.push_back(ReadRun(top));
        return runs;
    }

    std::optional<StoredRun> Get(int64_t id) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement get(
            db_, (std::string("SELECT ") + Columns + ", recording FROM runs WHERE id = ?").c_str());
        get.Bind(1, id);
        if (!get.Step()) return std::nullopt;
        StoredRun run = ReadRun(get);
        run.recording = get.Text(9);
        return run;
    }

    int64_t Place(const StoredRun& run) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement place(db_, "SELECT COUNT(*) FROM bests WHERE score >= ?1 AND "
                             "(score > ?1 OR id < ?2) AND name <> ?3");
        place.Bind(1, run.score);
        place.Bind(2, run.id);
        place.Bind(3, run.name);
        place.Step();
        return place.Integer(0) + 1;
    }

    std::vector<StoredRun> TopOfDay(const std::string& day, int limit) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement top(db_, (std::string("SELECT ") + DayTableColumns +
                            " FROM runs WHERE id IN (SELECT id FROM day_bests WHERE day = ?1"
                            " ORDER BY score DESC, id LIMIT ?2) ORDER BY day_score DESC, id")
                               .c_str());
        top.Bind(1, day);
        top.Bind(2, limit);
        std::vector<StoredRun> runs;
        while (top.Step())
            runs.push_back(ReadRun(top));
        return runs;
    }

    int64_t PlaceOfDay(const std::string& day, const std::string& name) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement best(db_, "SELECT score, id FROM day_bests WHERE day = ? AND name = ?");
        best.Bind(1, day);
        best.Bind(2, name);
        if (!best.Step()) return 0;
        Statement place(db_, "SELECT COUNT(*) FROM day_bests WHERE day = ?1 AND score >= ?2 AND "
                             "(score > ?2 OR id < ?3)");
        place.Bind(1, day);
        place.Bind(2, best.Integer(0));
        place.Bind(3, best.Integer(1));
        place.Step();
        return place.Integer(0) + 1;
    }

    bool Healthy(std::string& why) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (!Usable(0, why)) return false;
        try {
            // One row read, not a count of them all: asked often, of a board of any size.
            Statement probe(db_, "SELECT COUNT(*) FROM (SELECT 1 FROM runs LIMIT 1)");
            return probe.Step();
        } catch (const Unavailable& fault) {
            why = fault.what();
            return false;
        }
    }

  private:
    // The INSERT itself, with the lock held.
    int64_t InsertLocked(const StoredRun& run, bool& added) {
        Statement insert(db_,
                         "INSERT INTO runs (digest, name, score, level, rows_cleared, length_ms, "
                         "submitted, recording, day, day_score, day_level, day_rows) VALUES (?, "
                         "?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?, ?, ?, ?, ?) "
                         "ON CONFLICT (digest) DO NOTHING RETURNING id");
        insert.Bind(1, run.digest);
        insert.Bind(2, run.name);
        insert.Bind(3, run.score);
        insert.Bind(4, run.level);
        insert.Bind(5, run.rows);
        insert.Bind(6, run.lengthMs);
        insert.Bind(7, run.recording);
        if (!run.day.empty()) insert.Bind(8, run.day); // else NULL: no day's table
        insert.Bind(9, run.dayScore);
        insert.Bind(10, run.dayLevel);
        insert.Bind(11, run.dayRows);
        added = insert.Step();
        if (added) {
            int64_t id = insert.Integer(0);
            insert.Step();
            return id;
        }
        Statement find(db_, "SELECT id FROM runs WHERE digest = ?");
        find.Bind(1, run.digest);
        if (!find.Step()) throw Unavailable("the board's database lost a run it refused twice");
        return find.Integer(0);
    }

    // The file at the path is still the one open, and its disk has room for a run of this
    // many bytes; otherwise why not.
    bool Usable(uint64_t bytes, std::string& why) const {
        struct stat file {};
        if (stat(path_.c_str(), &file) != 0 || file.st_dev != device_ || file.st_ino != inode_) {
            why = "the board's database " + path_ +
                  " was deleted or replaced while the board ran: restart the board";
            return false;
        }
        struct statvfs disk {};
        if (statvfs(folder_.c_str(), &disk) == 0 &&
            static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize < LeastFreeBytes + bytes) {
            why = "the disk of the board's database is full";
            return false;
        }
        return true;
    }

    std::string path_;
    std::string folder_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    sqlite3* db_ = nullptr;
    std::mutex lock_;
};

} // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    bool postgres = where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0 ||
                    where.find("host=") != std::string::npos ||
                    where.find("dbname=") != std::string::npos;
    return postgres ? OpenPostgresStore(where) : OpenSqliteStore(where);
}

} // namespace board
