// Where the board keeps its runs: SQLite on one machine, PostgreSQL for servers that share one
// board. Every statement binds its values; a run is one INSERT, so it is stored whole or not
// at all, and the recording's digest is unique, so the same recording twice is one run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

// A run as the board keeps it.
struct StoredRun {
    int64_t id = 0;
    std::string digest; // the run's identity: SHA-256 of its recording as read, hex
    std::string name;
    int64_t score = 0;
    int32_t level = 0;
    int32_t rows = 0;
    int64_t lengthMs = 0;
    std::string submitted; // UTC, ISO 8601
    std::string recording; // filled only by Get
    // A daily run: its day (YYYY-MM-DD, empty for other runs) and its first game, which is
    // the day's game; in a day's table (TopOfDay) score, level and rows are that game's.
    std::string day;
    int64_t dayScore = 0;
    int32_t dayLevel = 0;
    int32_t dayRows = 0;
};

// The database cannot be reached now; the server answers 503 and the sender tries again.
struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;
    // Keeps a new run; when its digest is there already, nothing changes. Returns the id of
    // the run with that digest and whether it was new.
    virtual int64_t Insert(const StoredRun& run, bool& added) = 0;
    // The run kept with this recording's digest, if any.
    virtual std::optional<StoredRun> FindDigest(const std::string& digest) = 0;
    // The best runs, each name once with its best, best first (equal scores: the earlier
    // first), without their recordings.
    virtual std::vector<StoredRun> Top(int limit) = 0;
    // One run with its recording.
    virtual std::optional<StoredRun> Get(int64_t id) = 0;
    // The run's place on the board, from 1: one more than the other names with a better run.
    virtual int64_t Place(const StoredRun& run) = 0;
    // The day's table: the first games of the day's runs, each name once with its best, best
    // first (equal scores: the earlier first).
    virtual std::vector<StoredRun> TopOfDay(const std::string& day, int limit) = 0;
    // The name's place in the day's table, from 1; 0 when it has no run of that day.
    virtual int64_t PlaceOfDay(const std::string& day, const std::string& name) = 0;
    // True when the database answers and can keep runs; otherwise why not.
    virtual bool Healthy(std::string& why) = 0;
    // Counts a run sent from an address when the limit of perMinute runs a minute allows it,
    // for a store that several servers share; nullopt when the server counts on its own.
    virtual std::optional<bool> AllowSend(const std::string& address, int perMinute) {
        (void)address;
        (void)perMinute;
        return std::nullopt;
    }
};

// Opens the store a --db value names: postgresql:// or postgres:// (or a libpq string with
// host= or dbname=) for PostgreSQL, anything else a SQLite file. Creates the table when it is
// missing. Throws std::runtime_error with a sentence when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& where);

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection);

} // namespace board
