// The board in PostgreSQL, shared by any number of servers: each keeps a few connections and
// no state of its own, and the runs each address sent in the last minute are counted in the
// database, so the servers share that limit too. A connection that fails, or a statement that
// gets no answer in time (a database that is down, frozen or cut off), is dropped and the
// request answered 503; the next request connects afresh, so the server carries on by itself
// once the database is back.
#include "board/store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <mutex>

namespace board {
namespace {

// Servers started together make the table one at a time, under a lock of the database's.
const char Schema[] = "SELECT pg_advisory_lock(7105);"
                      "CREATE TABLE IF NOT EXISTS runs ("
                      " id BIGSERIAL PRIMARY KEY,"
                      " digest TEXT NOT NULL UNIQUE,"
                      " name TEXT NOT NULL,"
                      " score BIGINT NOT NULL,"
                      " level INTEGER NOT NULL,"
                      " rows_cleared INTEGER NOT NULL,"
                      " length_ms BIGINT NOT NULL,"
                      " submitted TEXT NOT NULL,"
                      " recording TEXT NOT NULL);"
                      "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (score DESC, id);"
                      "CREATE INDEX IF NOT EXISTS runs_by_name ON runs (name, score DESC, id);"
                      // The columns of a daily run, added to a board made before there were any.
                      "ALTER TABLE runs ADD COLUMN IF NOT EXISTS day TEXT,"
                      " ADD COLUMN IF NOT EXISTS day_score BIGINT NOT NULL DEFAULT 0,"
                      " ADD COLUMN IF NOT EXISTS day_level INTEGER NOT NULL DEFAULT 0,"
                      " ADD COLUMN IF NOT EXISTS day_rows INTEGER NOT NULL DEFAULT 0;"
                      "CREATE INDEX IF NOT EXISTS runs_by_day ON runs (day, name, day_score DESC,"
                      " id);"
                      // Each name's best run, and its best first game of each day, kept by the
                      // database as runs come in: a place is then counted over names, from an
                      // index alone, instead of over every run. A board made before there were
                      // bests gets its runs' bests once.
                      "DO $$ BEGIN"
                      " IF to_regclass('bests') IS NULL THEN"
                      "  CREATE TABLE bests (name TEXT PRIMARY KEY, score BIGINT NOT NULL,"
                      "   id BIGINT NOT NULL);"
                      "  CREATE INDEX bests_by_score ON bests (score DESC, id) INCLUDE (name);"
                      "  CREATE TABLE day_bests (day TEXT NOT NULL, name TEXT NOT NULL,"
                      "   score BIGINT NOT NULL, id BIGINT NOT NULL, PRIMARY KEY (day, name));"
                      "  CREATE INDEX day_bests_by_score ON day_bests (day, score DESC, id);"
                      "  LOCK TABLE runs IN SHARE MODE;"
                      "  INSERT INTO bests (name, score, id) SELECT DISTINCT ON (name) name,"
                      "   score, id FROM runs ORDER BY name, score DESC, id;"
                      "  INSERT INTO day_bests (day, name, score, id) SELECT DISTINCT ON (day,"
                      "   name) day, name, day_score, id FROM runs WHERE day IS NOT NULL"
                      "   ORDER BY day, name, day_score DESC, id;"
                      " END IF;"
                      " END $$;"
                      "CREATE OR REPLACE FUNCTION board_keep_bests() RETURNS TRIGGER"
                      " LANGUAGE plpgsql AS $$ BEGIN"
                      "  INSERT INTO bests (name, score, id) VALUES (NEW.name, NEW.score, NEW.id)"
                      "   ON CONFLICT (name) DO UPDATE SET score = excluded.score, id = excluded.id"
                      "   WHERE excluded.score > bests.score"
                      "    OR (excluded.score = bests.score AND excluded.id < bests.id);"
                      "  IF NEW.day IS NOT NULL THEN"
                      "   INSERT INTO day_bests (day, name, score, id)"
                      "    VALUES (NEW.day, NEW.name, NEW.day_score, NEW.id)"
                      "    ON CONFLICT (day, name) DO UPDATE SET score = excluded.score,"
                      "    id = excluded.id WHERE excluded.score > day_bests.score"
                      "    OR (excluded.score = day_bests.score AND excluded.id < day_bests.id);"
                      "  END IF;"
                      "  RETURN NULL;"
                      " END $$;"
                      "CREATE OR REPLACE TRIGGER runs_keep_bests AFTER INSERT ON runs"
                      " FOR EACH ROW EXECUTE FUNCTION board_keep_bests();"
                      "CREATE TABLE IF NOT EXISTS sends (address TEXT NOT NULL,"
                      " at TIMESTAMPTZ NOT NULL);"
                      "CREATE INDEX IF NOT EXISTS sends_by_address ON sends (address, at);"
                      // One address's sends are counted under a lock of its own, so that two
                      // servers counting at once cannot both take the last one.
                      "CREATE OR REPLACE FUNCTION board_allow_send(who TEXT, most INTEGER)"
                      " RETURNS BOOLEAN LANGUAGE plpgsql VOLATILE AS $$"
                      " DECLARE sent INTEGER;"
                      " BEGIN"
                      "  PERFORM pg_advisory_xact_lock(7105, hashtext(who));"
                      "  DELETE FROM sends WHERE address = who"
                      "   AND at <= clock_timestamp() - interval '1 minute';"
                      "  SELECT count(*) INTO sent FROM sends WHERE address = who;"
                      "  IF sent >= most THEN RETURN FALSE; END IF;"
                      "  INSERT INTO sends (address, at) VALUES (who, clock_timestamp());"
                      "  IF random() < 0.001 THEN"
                      "   DELETE FROM sends WHERE at <= clock_timestamp() - interval '1 minute';"
                      "  END IF;"
                      "  RETURN TRUE;"
                      " END $$;"
                      "SELECT pg_advisory_unlock(7105);";

// The longest a statement, or a connection's start, may wait for the database.
constexpr int AnswerSeconds = 3;

// The day last, empty for a run of no day.
const char Columns[] = "id, digest, name, score, level, rows_cleared, length_ms, submitted, day";
// A day's table reads a run's first game in place of its best.
const char DayTableColumns[] =
    "id, digest, name, day_score, day_level, day_rows, length_ms, submitted, day";

// Connections kept open between requests; more are opened while all are busy.
constexpr size_t KeptConnections = 8;

struct Result {
    PGresult* result;
    explicit Result(PGresult* r) : result(r) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return PQntuples(result); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column),
                           static_cast<size_t>(PQgetlength(result, row, column)));
    }
    int64_t Integer(int row, int column) const {
        return std::stoll(PQgetvalue(result, row, column));
    }
};

StoredRun ReadRun(const Result& rows, int row) {
    StoredRun run;
    run.id = rows.Integer(row, 0);
    run.digest = rows.Text(row, 1);
    run.name = rows.Text(row, 2);
    run.score = rows.Integer(row, 3);
    run.level = static_cast<int32_t>(rows.Integer(row, 4));
    run.rows = static_cast<int32_t>(rows.Integer(row, 5));
    run.lengthMs = rows.Integer(row, 6);
    run.submitted = rows.Text(row, 7);
    run.day = rows.Text(row, 8);
    return run;
}

class PostgresStore : public Store {
  public:
    explicit PostgresStore(const std::string& connection) : connection_(connection) {
        PGconn* conn = Connect();
        if (conn == nullptr) throw std::runtime_error("cannot reach the database: " + lastError_);
        PGresult* created = PQexec(conn, Schema);
        bool ok = PQresultStatus(created) == PGRES_TUPLES_OK;
        std::string why = PQerrorMessage(conn);
        PQclear(created);
        if (!ok) {
            PQfinish(conn);
            throw std::runtime_error("cannot create the board's table: " + why);
        }
        Release(conn);
    }
    ~PostgresStore() override {
        for (PGconn* conn : idle_)
            PQfinish(conn);
    }

    int64_t Insert(const StoredRun& run, bool& added) override {
        std::string score = std::to_string(run.score), level = std::to_string(run.level),
                    rows = std::to_string(run.rows), length = std::to_string(run.lengthMs),
                    dayScore = std::to_string(run.dayScore),
                    dayLevel = std::to_string(run.dayLevel), dayRows = std::to_string(run.dayRows);
        // No day is NULL: the run enters no day's table.
        const char* values[] = {run.digest.c_str(),    run.name.c_str(),
                                score.c_str(),         level.c_str(),
                                rows.c_str(),          length.c_str(),
                                run.recording.c_str(), run.day.empty() ? nullptr : run.day.c_str(),
                                dayScore.c_str(),      dayLevel.c_str(),
                                dayRows.c_str()};
        Result inserted =
            Run("INSERT INTO runs (digest, name, score, level, rows_cleared, "
                "length_ms, submitted, recording, day, day_score, day_level, day_rows) VALUES "
                "($1, $2, $3, $4, $5, $6, "
                "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
                "$7, $8, $9, $10, $11) ON CONFLICT (digest) DO NOTHING RETURNING id",
                11, values);
        added = inserted.Rows() == 1;
        if (added) return inserted.Integer(0, 0);
        Result found = Run("SELECT id FROM runs WHERE digest = $1", 1, values);
        if (found.Rows() != 1) throw Unavailable("the board's database lost a run");
        return found.Integer(0, 0);
    }

    std::optional<StoredRun> FindDigest(const std::string& digest) override {
        const char* values[] = {digest.c_str()};
        Result found = Run(
            (std::string("SELECT ") + Columns + " FROM runs WHERE digest = $1").c_str(), 1, values);
        if (found.Rows() != 1) return std::nullopt;
        return ReadRun(found, 0);
    }

    std::vector<StoredRun> Top(int limit) override {
        std::string count = std::to_string(limit);
        const char* values[] = {count.c_str()};
        Result top = Run((std::string("SELECT ") + Columns +
                          " FROM runs WHERE id IN (SELECT id FROM bests ORDER BY score DESC, id"
                          " LIMIT $1) ORDER BY score DESC, id")
                             .c_str(),
                         1, values);
        std::vector<StoredRun> runs;
        for (int i = 0; i < top.Rows(); ++i)
            runs.push_back(ReadRun(top, i));
        return runs;
    }

    std::optional<StoredRun> Get(int64_t id) override {
        std::string key = std::to_string(id);
        const char* values[] = {key.c_str()};
        Result got =
            Run((std::string("SELECT ") + Columns + ", recording FROM runs WHERE id = $1").c_str(),
                1, values);
        if (got.Rows() != 1) return std::nullopt;
        StoredRun run = ReadRun(got, 0);
        run.recording = got.Text(0, 9);
        return run;
    }

    int64_t Place(const StoredRun& run) override {
        std::string score = std::to_string(run.score), id = std::to_string(run.id);
        const char* values[] = {score.c_str(), id.c_str(), run.name.c_str()};
        Result place = Run("SELECT COUNT(*) FROM bests WHERE score >= $1 AND "
                           "(score > $1 OR id < $2) AND name <> $3",
                           3, values);
        return place.Integer(0, 0) + 1;
    }

    std::vector<StoredRun> TopOfDay(const std::string& day, int limit) override {
        std::string count = std::to_string(limit);
        const char* values[] = {day.c_str(), count.c_str()};
        Result top = Run((std::string("SELECT ") + DayTableColumns +
                          " FROM runs WHERE id IN (SELECT id FROM day_bests WHERE day = $1"
                          " ORDER BY score DESC, id LIMIT $2) ORDER BY day_score DESC, id")
                             .c_str(),
                         2, values);
        std::vector<StoredRun> runs;
        for (int i = 0; i < top.Rows(); ++i)
            runs.push_back(ReadRun(top, i));
        return runs;
    }

    int64_t PlaceOfDay(const std::string& day, const std::string& name) override {
        const char* names[] = {day.c_str(), name.c_str()};
        Result best = Run("SELECT score, id FROM day_bests WHERE day = $1 AND name = $2", 2, names);
        if (best.Rows() != 1) return 0;
        std::string score = best.Text(0, 0), id = best.Text(0, 1);
        const char* values[] = {day.c_str(), score.c_str(), id.c_str()};
        Result place = Run("SELECT COUNT(*) FROM day_bests WHERE day = $1 AND score >= $2 AND "
                           "(score > $2 OR id < $3)",
                           3, values);
        return place.Integer(0, 0) + 1;
    }

    bool Healthy(std::string& why) override {
        try {
            Result probe = Run("SELECT 1", 0, nullptr);
            return probe.Rows() == 1;
        } catch (const Unavailable& fault) {
            why = fault.what();
            return false;
        }
    }

    std::optional<bool> AllowSend(const std::string& address, int perMinute) override {
        std::string most = std::to_string(perMinute);
        const char* values[] = {address.c_str(), most.c_str()};
        Result allowed = Run("SELECT board_allow_send($1, $2)", 2, values);
        return allowed.Rows() == 1 && allowed.Text(0, 0) == "t";
    }

  private:
    PGconn* Connect() {
        // The connection string's own settings win over these defaults, which come first: a
        // connection that gets no answer is given up on by this side, whatever the other does.
        const char* keys[] = {"connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "options",
                              "dbname",
                              nullptr};
        const char* values[] = {
            "2",    "1", "5", "2", "2", "5000", "-c statement_timeout=10000", connection_.c_str(),
            nullptr};
        PGconn* conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(conn) != CONNECTION_OK) {
            std::lock_guard<std::mutex> hold(lock_);
            lastError_ = PQerrorMessage(conn);
            while (!lastError_.empty() && lastError_.back() == '\n')
                lastError_.pop_back();
            PQfinish(conn);
            return nullptr;
        }
        return conn;
    }

    PGconn* Acquire() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!idle_.empty()) {
                PGconn* conn = idle_.back();
                idle_.pop_back();
                return conn;
            }
        }
        PGconn* conn = Connect();
        if (conn == nullptr) throw Unavailable("the board's database cannot be reached");
        return conn;
    }

    void Release(PGconn* conn) {
        std::lock_guard<std::mutex> hold(lock_);
        if (idle_.size() < KeptConnections)
            idle_.push_back(conn);
        else
            PQfinish(conn);
    }

    // One statement with bound text values, sent and answered within AnswerSeconds; a failed
    // or unanswered one drops its connection, since the database may have gone away under it.
    Result Run(const char* sql, int count, const char* const* values) {
        PGconn* conn = Acquire();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AnswerSeconds);
        PGresult* raw = nullptr; // the statement's result, once it came
        auto fail = [conn, &raw](std::string why) {
            PQclear(raw);
            PQfinish(conn);
            // libpq's messages run over lines; an answer and a log line keep to one.
            for (char& c : why)
                if (c == '\n' || c == '\t') c = ' ';
            while (!why.empty() && why.back() == ' ')
                why.pop_back();
            throw Unavailable("the board's database " + why);
        };
        // Waits until the connection can go on, or the deadline.
        auto wait = [&](short events) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry{PQsocket(conn), events, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                fail("did not answer within " + std::to_string(AnswerSeconds) + " s");
        };
        if (PQsetnonblocking(conn, 1) != 0 ||
            !PQsendQueryParams(conn, sql, count, nullptr, values, nullptr, nullptr, 0))
            fail(std::string("cannot be reached: ") + PQerrorMessage(conn));
        for (int flushed; (flushed = PQflush(conn)) != 0;) {
            if (flushed < 0) fail(std::string("cannot be reached: ") + PQerrorMessage(conn));
            wait(POLLIN | POLLOUT);
            if (!PQconsumeInput(conn))
                fail(std::string("cannot be reached: ") + PQerrorMessage(conn));
        }
        for (;;) {
            while (PQisBusy(conn)) {
                wait(POLLIN);
                if (!PQconsumeInput(conn))
                    fail(std::string("cannot be reached: ") + PQerrorMessage(conn));
            }
            PGresult* next = PQgetResult(conn);
            if (next == nullptr) break;
            if (raw == nullptr)
                raw = next;
            else
                PQclear(next);
        }
        ExecStatusType status = PQresultStatus(raw);
        if (raw == nullptr || (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK))
            fail(std::string("failed: ") + PQerrorMessage(conn));
        Release(conn);
        return Result(raw);
    }

    std::string connection_;
    std::string lastError_;
    std::mutex lock_;
    std::vector<PGconn*> idle_;
};

} // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& connection) {
    return std::make_unique<PostgresStore>(connection);
}

} // namespace board
