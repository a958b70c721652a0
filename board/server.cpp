/*
 * Answers the board's HTTP requests: a recording sent to POST /runs is played through and the run
 * it proves is kept, and other routes give tables, single runs, health and metrics. Serve binds a
 * port, listens and stops on a signal, while AnswerConnection answers one socket with the same
 * routes. Both build a RoutedBoard, in which Route ties the paths to a Board that works on the
 * store, the check pool and the metrics. A sent run meets the cheap refusals first, then the
 * reading of its body, the search for an equal run and last the costly playback. Requests can be
 * handled at the same time, so the rate table is locked and the stop flag is atomic.
 */
#include "board/server.h"

#include "board/metrics.h"
#include "platform/host/daily.h"
#include "platform/host/recording.h"
#include "platform/host/sha256.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace board {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Writes the JSON compactly on one line. The replacement of invalid bytes matters to the logger
// too: it parses the body of a failed answer again and dumps its error, and a strict dump would
// throw on bad UTF-8.
void Answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    // Names come from players: an invalid byte is replaced, never a reason to fail the answer.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

// Gives an error the shape that the logger in Route looks for: an object whose "error" member is
// the sentence.
void Refuse(httplib::Response& res, int status, const std::string& why) {
    Answer(res, status, Json{{"error", why}});
}

// The fields that a table entry, a kept run and a single run have in common. The recording is left
// out because it can be large, and GetRun adds it; places are added by the callers, since they
// depend on the other runs.
Json RunJson(const StoredRun& run) {
    return Json{{"id", run.id},
                {"name", run.name},
                {"score", run.score},
                {"level", run.level},
                {"rows", run.rows},
                {"length_ms", run.lengthMs},
                {"submitted", run.submitted}};
}

// The number of runs each address sent in the last minute, forgotten after a minute: the
// limit of a board whose store does not share one between servers.
class RateLimit {
  public:
    // With a limit of at least 1, an address in the map has at least one time in its deque,
    // because Allow refills a deque it has just emptied. The sweep's call of back() relies on
    // that.
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
    // True when the address may send one more; counts it.
    bool Allow(const std::string& address) {
        std::lock_guard<std::mutex> hold(lock_);
        // Read after the lock is taken, so that times enter a deque in rising order: the oldest is
        // at the front and the newest at the back, as the sweep and the trimming below expect.
        Clock::time_point now = Clock::now();
        // Goes through the whole map at most once a minute, so that the cost is not paid at each
        // send. An address goes when its newest send is over a minute old, which means its older
        // ones are too.
        if (now - lastSweep_ > std::chrono::minutes(1)) {
            for (auto i = sent_.begin(); i != sent_.end();)
                i = now - i->second.back() > std::chrono::minutes(1) ? sent_.erase(i) : ++i;
            lastSweep_ = now;
        }
        // So many senders at once is an attack on the table itself: refuse new ones.
        if (sent_.size() >= MaxAddresses && sent_.find(address) == sent_.end()) return false;
        // Creates an empty deque for an address not yet known, which is why the check of the map's
        // size has to come before it.
        std::deque<Clock::time_point>& times = sent_[address];
        while (!times.empty() && now - times.front() > std::chrono::minutes(1))
            times.pop_front();
        // A refused send is not recorded, so trying again does not lengthen the wait. With a limit
        // of 3 and sends at 0, 10 and 20 seconds, one at 30 is refused; at 61 the send of second 0
        // has been dropped, two are left, and the new one is allowed.
        if (static_cast<int>(times.size()) >= perMinute_) return false;
        times.push_back(now);
        return true;
    }

  private:
    static constexpr size_t MaxAddresses = 100000;
    int perMinute_;
    std::mutex lock_;
    std::map<std::string, std::deque<Clock::time_point>> sent_;
    Clock::time_point lastSweep_ = Clock::now();
};

// A log line's text: the bytes a client sent, with anything unprintable escaped.
std::string Printable(const std::string& text) {
    // Keeps a log entry on one line and short: a line feed becomes \x0a, and the first 200 bytes
    // give at most 800 characters. The backslash is escaped as \x5c, so that an escape in the log
    // cannot be confused with the same characters sent by a client.
    std::string out;
    // Taken as unsigned because a plain char may be negative from 0x80 up, and would then be
    // printed with more hex digits than the two meant here.
    for (unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

// Set by WaitForStop and read by Serve on another thread, hence atomic. Nothing here sets it back
// to false, so it suits one call of Serve in a process.
std::atomic<bool> Stopping{false};

// A recording's text as the board keeps it: lines end in a line feed.
std::string Normalised(const std::string& body) {
    // Drops a carriage return only where a line feed follows it directly: "a\r\nb" becomes "a\nb",
    // while a carriage return alone stays and is left for the parser to judge.
    std::string text;
    text.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) text += body[i];
    return text;
}

// A run's identity: the digest of what its recording says once read (the data files' and the
// list's digests, the list it carries, the time of day, every input and its end), not of its
// text, so that spaces, leading zeros, the last line feed or the program line that wrote it
// make no other run.
std::string RunIdentity(const platform::Recording& recording) {
    // The order and the form of these facts decide the digest under which the store finds a run.
    // Changing either gives the same recording another identity, so runs already kept would no
    // longer be recognised when sent again.
    std::string facts = "run\n";
    for (const std::string& digest : recording.digests)
        facts += digest + "\n";
    // Three cases are kept apart: a list carried with contents, a list carried as absent, and no
    // list carried at all. Without the marks, the last two would both add nothing.
    facts += recording.listCarried ? (recording.listPresent ? "list\n" : "no list\n") : "-\n";
    facts.append(recording.list.begin(), recording.list.end());
    char line[96];
    std::snprintf(line, sizeof line, "\ntime %d %u %u %u %u\n", recording.timeKnown ? 1 : 0,
                  recording.hour, recording.minute, recording.second, recording.hundredths);
    facts += line;
    for (const platform::RecordedInput& input : recording.inputs) {
        // The longest such line has 10, 10 and 20 digits with two spaces and a line feed, 43
        // characters, so the buffer of 96 does not cut a fact short.
        std::snprintf(line, sizeof line, "%u %u %llu\n", input.at,
                      static_cast<unsigned>(input.kind),
                      static_cast<unsigned long long>(input.value));
        facts += line;
    }
    std::snprintf(line, sizeof line, "end %d %u %u %d %u\n", recording.stopped ? 1 : 0,
                  recording.stopAt, recording.exitCode, recording.endKnown ? 1 : 0,
                  recording.endAt);
    facts += line;
    platform::Sha256 sha;
    sha.Add(facts.data(), facts.size());
    return sha.HexDigest();
}

// Reads plain decimal digits: signs, spaces and empty text are refused. At most 18 digits are
// taken, which keeps the sum inside an int64_t, so the comparison with high is made on a true
// value. "250" grows as 2, 25, 250. The value may be changed even when the result is false: "250"
// with a high of 100 leaves 250 behind, so callers must look at the result first.
bool ParseCount(const std::string& text, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= high;
}

// True for an empty name as well, so a name left empty in the game counts as no name in PostRun.
bool OnlySpaces(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos;
}

// The handlers behind the routes. One object serves requests that may overlap, so a handler keeps
// its working data in local variables, and the one table of its own, rate_, has a lock.
class Board {
  public:
    Board(const ServerSettings& settings, Store& store, CheckPool& checks, Metrics& metrics)
        : settings_(settings), store_(store), checks_(checks), metrics_(metrics),
          rate_(settings.runsPerMinute) {}

    // Takes a run from request to store. The checks that need only the address and the parameters
    // come before the body is read; a refusal there closes the connection, because the unread body
    // would otherwise be taken for the next request.
    void PostRun(const httplib::Request& req, httplib::Response& res,
                 const httplib::ContentReader& content) {
        BoundedServer::HandlerTime clock;
        const std::string address = SenderOf(req.remote_addr);
        // The store's answer counts when it has one, as for a limit shared between servers.
        // Without one the table of this process decides, and it is not touched otherwise.
        std::optional<bool> shared = store_.AllowSend(address, settings_.runsPerMinute);
        if (!(shared ? *shared : rate_.Allow(address))) {
            res.set_header("Retry-After", "60");
            BoundedServer::CloseAfterAnswer(res);
            return Refused(res, Refusal::Rate, 429,
                           "too many runs from this address: at most " +
                               std::to_string(settings_.runsPerMinute) + " a minute");
        }
        std::string sentName;
        if (req.has_param("name")) {
            sentName = req.get_param_value("name");
            std::string why;
            // ValidName fills why only when it fails. A name such as three spaces passes its
            // character set, so why stays empty and the refusal below uses the sentence about
            // spaces.
            if (!ValidName(sentName, why) || OnlySpaces(sentName)) {
                BoundedServer::CloseAfterAnswer(res);
                return Refused(res, Refusal::Request, 400,
                               why.empty() ? "a name needs a letter or a digit, not only spaces"
                                           : why);
            }
        }
        // A value of -1 means that the sender claimed no score; ParseCount gives no negative
        // number, so the two cannot be confused. The claim is compared with the playback and never
        // stored.
        int64_t claimed = -1;
        if (req.has_param("score") &&
            !ParseCount(req.get_param_value("score"), INT32_MAX, claimed)) {
            BoundedServer::CloseAfterAnswer(res);
            return Refused(res, Refusal::Request, 400, "score is a whole number of points");
        }
        // The body is the recording whatever its type says: curl's --data-binary calls it a form.
        std::string body;
        if (!ReadBody(req, res, content, clock, body)) return;
        if (body.empty())
            return Refused(res, Refusal::Request, 400, "send the recording as the request's body");

        std::string text = Normalised(body);
        platform::Recording recording;
        uint32_t line = 0;
        std::string reason;
        if (!platform::ParseRecording(text.data(), text.size(), recording, line, reason))
            return Refused(res, Refusal::Damaged, 422,
                           "the recording is damaged: line " + std::to_string(line) + ": " +
                               reason);
        // The identity comes from the parsed recording, so an equal run is found before any
        // playback is paid for.
        StoredRun run;
        run.digest = RunIdentity(recording);
        // Lets go of the parsed inputs before the check, which may take long. From here on the
        // text is enough, since the check parses it again.
        recording = platform::Recording();
        // A run sent again is answered with 200 and the kept entry, without a playback. A wrong
        // claim is still refused, so the answer to a claim does not depend on whether the run was
        // known.
        if (std::optional<StoredRun> kept = store_.FindDigest(run.digest)) {
            if (claimed >= 0 && claimed != kept->score)
                return WrongClaim(res, kept->score, claimed);
            return Kept(res, 200, *kept);
        }

        CheckedRun checked;
        Clock::time_point started = Clock::now();
        // The result in checked counts only if the turn was neither Busy nor Stopping, so both are
        // dealt with before it is read. They say nothing about the recording, hence 503 and the
        // advice to send it again.
        CheckPool::Turn turn = checks_.Check(address, text, checked);
        if (turn == CheckPool::Turn::Busy)
            return Refused(res, Refusal::Busy, 503,
                           "the board is busy checking other runs: send it again later");
        if (turn == CheckPool::Turn::Stopping)
            return Refused(res, Refusal::Stopping, 503,
                           "the board is stopping: send the run again later");
        metrics_.Checked(std::chrono::duration<double>(Clock::now() - started).count());
        if (!checked.accepted) return Refused(res, Refusal::Playback, 422, checked.error);

        // CheckRecording accepts a run only when it holds at least one game and best is an index
        // into them, so this line and games[0] below need no check for an empty list.
        const PlayedGame& best = checked.games[checked.best];
        if (claimed >= 0 && claimed != best.score) return WrongClaim(res, best.score, claimed);
        // A name typed in the game goes before the name parameter. The parameter is used when the
        // game asked for none or got only spaces, and whether it asked is known only after the
        // playback, so a missing name cannot be refused earlier.
        run.name = best.nameAsked && !OnlySpaces(best.name) ? best.name : sentName;
        if (run.name.empty())
            return Refused(res, Refusal::Request, 422,
                           best.nameAsked
                               ? "no name was typed after the run's best game: send one with the "
                                 "name parameter"
                               : "the run's best game reached no place on its own list, so no "
                                 "name was typed: send one with the name parameter");
        run.score = best.score;
        run.level = best.level;
        run.rows = best.rows;
        run.lengthMs = static_cast<int64_t>(checked.lengthMs);
        run.recording = text;
        // A daily run's first game is the day's game, whatever the run played after it.
        run.day = checked.day;
        // A run with games of 300 and 900 points has a score of 900 but a dayScore of 300. These
        // fields are filled for other runs too; it is the empty day that marks a run as not daily.
        run.dayScore = checked.games[0].score;
        run.dayLevel = checked.games[0].level;
        run.dayRows = checked.games[0].rows;
        bool added = false;
        run.id = store_.Insert(run, added);
        // As kept, with its time; when sent twice at once, the other request kept it first.
        std::optional<StoredRun> kept = store_.FindDigest(run.digest);
        // The exception handler set in Route turns this into a 503 and counts it as a database
        // refusal.
        if (!kept) throw Unavailable("the board's database lost a run it had just kept");
        Kept(res, added ? 201 : 200, *kept);
    }

    void GetTop(const httplib::Request& req, httplib::Response& res) {
        BoundedServer::HandlerTime clock;
        // Stays at 10 when no limit is sent. ParseCount guards the upper end, and the test for
        // less than 1 is needed because "0" is a number to it.
        int64_t limit = 10;
        if (req.has_param("limit") &&
            (!ParseCount(req.get_param_value("limit"), settings_.maxTop, limit) || limit < 1))
            return Refuse(res, 400,
                          "limit is a number from 1 to " + std::to_string(settings_.maxTop));
        // ?day=YYYY-MM-DD: that day's table, of its daily runs' first games; past days stay.
        platform::Day day;
        bool daily = req.has_param("day");
        if (daily && !platform::ParseDay(req.get_param_value("day"), day))
            return Refuse(res, 400, "day is a day of the calendar, YYYY-MM-DD");
        Json runs = Json::array();
        int64_t place = 0;
        for (const StoredRun& run :
             daily ? store_.TopOfDay(platform::FormatDay(day), static_cast<int>(limit))
                   : store_.Top(static_cast<int>(limit))) {
            Json entry = RunJson(run);
            // The place is the position in the list as the store ordered it, counted from 1.
            entry["place"] = ++place;
            runs.push_back(entry);
        }
        Json body{{"runs", runs}};
        if (daily) body["day"] = platform::FormatDay(day);
        Answer(res, 200, body);
    }

    void GetRun(const httplib::Request& req, httplib::Response& res) {
        BoundedServer::HandlerTime clock;
        int64_t id = 0;
        std::optional<StoredRun> run;
        // An id that is not a number leaves run empty, so it gets the same 404 as a number that no
        // run has.
        if (ParseCount(req.matches[1], INT64_MAX / 10, id)) run = store_.Get(id);
        if (!run) return Refuse(res, 404, "no run with that id");
        Json body = RunJson(*run);
        body["place"] = store_.Place(*run);
        body["recording"] = run->recording;
        Answer(res, 200, body);
    }

    void Health(httplib::Response& res) {
        BoundedServer::HandlerTime clock;
        std::string why;
        bool database = store_.Healthy(why);
        bool workers = checks_.Alive();
        // Replaces the reason only while the database works: when both have failed, the database's
        // own reason is the one told, in line with the status chosen below.
        if (database && !workers) why = "the board's workers have stopped: restart the board";
        bool up = database && workers;
        Json body{{"status", up         ? "ok"
                             : database ? "workers stopped"
                                        : "database unusable"},
                  {"database", database},
                  {"workers", workers}};
        if (!up) body["error"] = why;
        Answer(res, up ? 200 : 503, body);
    }

    void GetMetrics(httplib::Response& res) {
        res.status = 200;
        res.set_content(metrics_.Text(checks_.Waiting(), checks_.Settings().workers),
                        "text/plain; version=0.0.4");
    }

    // Counts the refusal and answers it. It is public because the exception handler in Route also
    // refuses through it.
    void Refused(httplib::Response& res, Refusal why, int status, const std::string& text) {
        metrics_.Refused(why);
        Refuse(res, status, text);
    }

  private:
    // The body, counted as it arrives: more than a recording may be is refused there, chunked
    // or not, and the rest is never read.
    bool ReadBody(const httplib::Request& req, httplib::Response& res,
                  const httplib::ContentReader& content, BoundedServer::HandlerTime& clock,
                  std::string& body) {
        const size_t most = settings_.maxRecordingBytes;
        std::string length = req.get_header_value("Content-Length");
        int64_t declared = 0;
        // A declared length that is too large, or is no number, is refused before a byte is read.
        // A chunked body declares none, so declared stays 0 and the count during reading decides.
        bool tooLarge = !length.empty() && (!ParseCount(length, INT64_MAX / 10, declared) ||
                                            static_cast<uint64_t>(declared) > most);
        bool whole = true;
        if (!tooLarge) {
            clock.Reading(true);
            whole = content([&](const char* data, size_t size) {
                // Tested before the piece is added, so body does not grow beyond the limit; a
                // recording of exactly that many bytes is still taken.
                if (body.size() + size > most) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, size);
                return true;
            });
            clock.Reading(false);
        }
        // Comes before the test of whole, because stopping the reader for size also makes it
        // report failure. The other order would answer 400 for a body that is merely too large.
        if (tooLarge) {
            BoundedServer::CloseAfterAnswer(res);
            Refused(res, Refusal::Size, 413,
                    "the recording is larger than the board takes (" + std::to_string(most) +
                        " bytes)");
            return false;
        }
        if (!whole) {
            BoundedServer::CloseAfterAnswer(res);
            Refused(res, Refusal::Request, 400,
                    "the recording did not arrive whole within the request's time");
            return false;
        }
        return true;
    }

    static void WrongClaim(httplib::Response& res, int64_t played, int64_t claimed) {
        Refuse(res, 422,
               "the recording plays to " + std::to_string(played) + " points, not " +
                   std::to_string(claimed));
    }

    void Kept(httplib::Response& res, int status, const StoredRun& run) {
        Json body = RunJson(run);
        // Asked of the store for this answer, so a run sent again shows where it stands now and
        // not where it stood when first kept.
        body["place"] = store_.Place(run);
        // A daily run also has the name's place in its day's table.
        if (!run.day.empty()) {
            body["day"] = run.day;
            body["day_place"] = store_.PlaceOfDay(run.day, run.name);
        }
        Answer(res, status, body);
    }

    // The first four members are references that Board does not own: the settings, store, pool and
    // metrics must outlive it.
    const ServerSettings& settings_;
    Store& store_;
    CheckPool& checks_;
    Metrics& metrics_;
    RateLimit rate_;
};

// Waits for SIGTERM or SIGINT and stops the server; the runs being checked are finished.
void WaitForStop(BoundedServer& server, CheckPool& checks) {
    // These signals must be blocked in the process's threads before this one waits: sigwait
    // requires it, and an unblocked SIGTERM would end the process by its default action. SIGUSR1
    // is no request from outside but the wake-up that Serve sends, so it is not logged as a stop.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    int got = 0;
    sigwait(&signals, &got);
    // Set before the server is stopped, because Serve reads it as soon as listening returns. Set
    // later, a stop that was asked for could look to Serve like a listener that ended by itself.
    Stopping = true;
    if (got != SIGUSR1) std::fprintf(stderr, "quibbo-board: stopping (signal %d)\n", got);
    checks.Stop();
    server.EndIdleConnections();
    server.stop();
}

// The log line's time: UTC, to the second.
std::string Now() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The form with a buffer of the caller's own, since log lines may be written by several
    // threads at once and gmtime shares one result between them.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The board's routes and handlers on a server, as Serve and AnswerConnection both answer.
void Route(BoundedServer& server, Board& board, Metrics& metrics) {
    // A database that fails answers 503 with what to do; any other fault a plain 500.
    server.set_exception_handler(
        [&board](const httplib::Request& req, httplib::Response& res, std::exception_ptr fault) {
            // Rethrown so that the catch clauses can tell a failing database from other faults,
            // whose details are kept out of the answer.
            try {
                std::rethrow_exception(fault);
            } catch (const Unavailable& unavailable) {
                std::string why = unavailable.what();
                if (req.method == "POST")
                    board.Refused(res, Refusal::Database, 503,
                                  why + ": nothing was kept, send the run again later");
                else
                    Refuse(res, 503, why + ": ask again later");
            } catch (...) {
                Refuse(res, 500, "the board failed to answer");
            }
        });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // After a request that could not be read whole, the connection's bytes mean nothing.
        if (res.status == 400 || res.status == 413 || res.status == 414)
            BoundedServer::CloseAfterAnswer(res);
        // Answers already refused by a handler come through here as well. Their sentence must
        // stay, so only an error that the library raised by itself, with an empty body, gets one
        // below.
        if (!res.body.empty()) return;
        if (res.status == 413)
            Refuse(res, 413, "the request is larger than the board takes");
        else if (res.status == 404)
            Refuse(res, 404,
                   "no such page: the board has POST /runs, GET /top, GET /runs/ID, "
                   "GET /health and GET /metrics");
        else
            Refuse(res, res.status, "the request cannot be answered");
    });
    // Only POST /runs takes a body: any other is refused before a byte of it is read.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // A Content-Length of "0" counts as no body, so a client that sends this header with a GET
        // is still served.
        bool body =
            req.has_header("Transfer-Encoding") ||
            (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
        if (!body || (req.method == "POST" && req.path == "/runs"))
            return httplib::Server::HandlerResponse::Unhandled;
        BoundedServer::CloseAfterAnswer(res);
        Refuse(res, 404, "no such page takes a body: the board takes runs at POST /runs");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_logger([&metrics](const httplib::Request& req, const httplib::Response& res) {
        double seconds =
            std::chrono::duration<double>(Clock::now() - BoundedServer::RequestStart()).count();
        metrics.Answered(seconds);
        std::string error;
        if (res.status >= 400) {
            // Parsing with exceptions off gives a value that is no object when the body is not
            // JSON, so the log line is then written without an error. The dump puts the sentence
            // in quotes and escapes control characters, which keeps the entry on one line.
            Json body = Json::parse(res.body, nullptr, false);
            if (body.is_object() && body.contains("error"))
                error.append(" ").append(body["error"].dump());
        }
        // Written in a single call, so that entries of requests answered at the same time do not
        // mix within a line. A request that could not be read may lack a method or path, shown as
        // "-".
        std::fprintf(stderr, "%s %s %s %s %d %.1fms%s\n", Now().c_str(),
                     Printable(BoundedServer::RequestAddress()).c_str(),
                     req.method.empty() ? "-" : Printable(req.method).c_str(),
                     req.path.empty() ? "-" : Printable(req.path).c_str(), res.status,
                     seconds * 1000, error.c_str());
    });

    // The form of handler with a content reader leaves the body unread until PostRun asks for it.
    // With the plain form the library would read it whole first, and the early refusals would save
    // nothing.
    server.Post("/runs",
                [&](const httplib::Request& req, httplib::Response& res,
                    const httplib::ContentReader& content) { board.PostRun(req, res, content); });
    // Answers the question a browser asks before it sends a recording from a page of another site.
    // The header that allows the origin comes from the default headers set in Prepare.
    server.Options("/runs", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "POST, GET, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
    });
    server.Get("/top", [&](const httplib::Request& req, httplib::Response& res) {
        board.GetTop(req, res);
    });
    // Takes one path segment of 1 to 40 characters as the id; a longer one matches no route and
    // gets the general 404.
    server.Get(R"(/runs/([^/]{1,40}))", [&](const httplib::Request& req, httplib::Response& res) {
        board.GetRun(req, res);
    });
    server.Get("/health",
               [&](const httplib::Request&, httplib::Response& res) { board.Health(res); });
    server.Get("/metrics",
               [&](const httplib::Request&, httplib::Response& res) { board.GetMetrics(res); });
}

// The server's bounds for these settings.
ConnectionLimits LimitsOf(const ServerSettings& settings) {
    ConnectionLimits limits = settings.connections;
    // A request sends its headers and a recording, chunked or not; nothing more is read.
    limits.requestBytes = 2 * settings.maxRecordingBytes + (64u << 10);
    return limits;
}

void Prepare(BoundedServer& server, const ServerSettings& settings,
             const ConnectionLimits& limits) {
    // The library's bound on a body is the same number that ReadBody counts against, so the two
    // should be changed together.
    server.set_payload_max_length(settings.maxRecordingBytes);
    server.set_keep_alive_max_count(limits.keepAliveRequests);
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
}

// The board's server with its routes, as Serve and AnswerConnection both answer.
struct RoutedBoard {
    // Members are built in the order they are declared below, whatever the order here: metrics
    // before the board that refers to it, and limits before the server made from them. The server
    // is destroyed first, while the board and metrics its handlers refer to still exist.
    RoutedBoard(const ServerSettings& settings, Store& store, CheckPool& checks)
        : board(settings, store, checks, metrics), limits(LimitsOf(settings)), server(limits) {
        Prepare(server, settings, limits);
        Route(server, board, metrics);
    }
    Metrics metrics;
    Board board;
    ConnectionLimits limits;
    BoundedServer server;
};

} // namespace

int Serve(const ServerSettings& settings, Store& store, CheckPool& checks) {
    RoutedBoard routed(settings, store, checks);
    BoundedServer& server = routed.server;

    // Port 0 takes a free one, which the line below names (the tests start boards so).
    errno = 0;
    int port = settings.port == 0 ? server.bind_to_any_port(settings.host.c_str())
               : server.bind_to_port(settings.host.c_str(), settings.port) ? settings.port
                                                                           : -1;
    if (port <= 0) {
        bool taken = errno == EADDRINUSE;
        std::fprintf(stderr, "quibbo-board: cannot listen on %s:%d: %s\n", settings.host.c_str(),
                     settings.port,
                     taken ? "the port is in use by another program (another board?); give "
                             "another with --listen"
                           : std::strerror(errno != 0 ? errno : EINVAL));
        return taken ? PortInUse : 1;
    }
    server.WidenBacklog();
    // Started only once the port is bound: the return above would otherwise destroy a running
    // thread that was not joined, which ends the process. The references it gets stay valid
    // because Serve joins it before returning.
    std::thread stopper(WaitForStop, std::ref(server), std::ref(checks));
    std::fprintf(stderr, "quibbo-board: %d workers check runs, at most %d for one address\n",
                 checks.Settings().workers, checks.Settings().addressShare);
    std::fprintf(stderr, "quibbo-board: listening on %s:%d\n", settings.host.c_str(), port);
    bool ok = server.listen_after_bind();
    // The listener ended by itself: wake the waiting thread so that it ends too.
    if (!Stopping) pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    std::fprintf(stderr, "quibbo-board: stopped\n");
    return ok || Stopping ? 0 : 1;
}

// Builds the routes, the metrics and the rate table anew for one connection, so counts kept in
// this process's memory do not carry over from one call to the next. A limit across connections
// has to come from the store's AllowSend.
void AnswerConnection(const ServerSettings& settings, Store& store, CheckPool& checks, int sock) {
    RoutedBoard routed(settings, store, checks);
    routed.server.AnswerConnection(sock);
}

} // namespace board
