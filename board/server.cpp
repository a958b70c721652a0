#include "board/server.h"

#include "platform/host/sha256.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace board {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

void Answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    // Names come from players: an invalid byte is replaced, never a reason to fail the answer.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
    Answer(res, status, Json{{"error", why}});
}

Json RunJson(const StoredRun& run) {
    return Json{{"id", run.id},
                {"name", run.name},
                {"score", run.score},
                {"level", run.level},
                {"rows", run.rows},
                {"length_ms", run.lengthMs},
                {"submitted", run.submitted}};
}

// The number of runs each address sent in the last minute, forgotten after a minute.
class RateLimit {
  public:
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
    // True when the address may send one more; counts it.
    bool Allow(const std::string& address) {
        std::lock_guard<std::mutex> hold(lock_);
        Clock::time_point now = Clock::now();
        if (now - lastSweep_ > std::chrono::minutes(1)) {
            for (auto i = sent_.begin(); i != sent_.end();)
                i = now - i->second.back() > std::chrono::minutes(1) ? sent_.erase(i) : ++i;
            lastSweep_ = now;
        }
        // So many senders at once is an attack on the table itself: refuse new ones.
        if (sent_.size() >= MaxAddresses && sent_.find(address) == sent_.end()) return false;
        std::deque<Clock::time_point>& times = sent_[address];
        while (!times.empty() && now - times.front() > std::chrono::minutes(1))
            times.pop_front();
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
    std::string out;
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

thread_local Clock::time_point RequestStart;
std::atomic<bool> Stopping{false};

// A recording's text as the board keeps it and recognises it again: lines end in a line feed.
std::string Normalised(const std::string& body) {
    std::string text;
    text.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) text += body[i];
    return text;
}

bool ParseCount(const std::string& text, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= high;
}

class Board {
  public:
    Board(const ServerSettings& settings, Store& store)
        : settings_(settings), store_(store), rate_(settings.runsPerMinute) {}

    void PostRun(const httplib::Request& req, httplib::Response& res) {
        if (!rate_.Allow(req.remote_addr)) {
            res.set_header("Retry-After", "60");
            return Refuse(res, 429,
                          "too many runs from this address: at most " +
                              std::to_string(settings_.runsPerMinute) + " a minute");
        }
        if (req.body.empty()) return Refuse(res, 400, "send the recording as the request's body");
        std::string sentName;
        if (req.has_param("name")) {
            sentName = req.get_param_value("name");
            std::string why;
            if (!ValidName(sentName, why)) return Refuse(res, 400, why);
        }
        int64_t claimed = -1;
        if (req.has_param("score") && !ParseCount(req.get_param_value("score"), INT32_MAX, claimed))
            return Refuse(res, 400, "score is a whole number of points");

        std::string text = Normalised(req.body);
        platform::Sha256 sha;
        sha.Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        StoredRun run;
        run.digest = sha.HexDigest();
        if (std::optional<StoredRun> kept = store_.FindDigest(run.digest)) {
            if (claimed >= 0 && claimed != kept->score)
                return WrongClaim(res, kept->score, claimed);
            return Kept(res, 200, *kept);
        }

        std::unique_lock<std::timed_mutex> turn(playing_, std::defer_lock);
        if (!turn.try_lock_for(std::chrono::duration<double>(settings_.queueSeconds)))
            return Refuse(res, 503, "the board is busy checking other runs: send it again later");
        if (Stopping) return Refuse(res, 503, "the board is stopping: send the run again later");
        CheckedRun checked = CheckRecording(text, settings_.data, settings_.limits);
        turn.unlock();
        if (!checked.accepted) return Refuse(res, 422, checked.error);

        const PlayedGame& best = checked.games[checked.best];
        if (claimed >= 0 && claimed != best.score) return WrongClaim(res, best.score, claimed);
        run.name = best.nameAsked && !best.name.empty() ? best.name : sentName;
        if (run.name.empty())
            return Refuse(res, 422,
                          best.nameAsked ? "no name was typed after the run's best game: send one "
                                           "with the name parameter"
                                         : "the run's best game reached no place on its own list, "
                                           "so no name was typed: send one with the name "
                                           "parameter");
        run.score = best.score;
        run.level = best.level;
        run.rows = best.rows;
        run.lengthMs = static_cast<int64_t>(checked.lengthMs);
        run.recording = text;
        bool added = false;
        run.id = store_.Insert(run, added);
        // As kept, with its time; when sent twice at once, the other request kept it first.
        std::optional<StoredRun> kept = store_.FindDigest(run.digest);
        if (!kept) throw Unavailable("the board's database lost a run it had just kept");
        Kept(res, added ? 201 : 200, *kept);
    }

    void GetTop(const httplib::Request& req, httplib::Response& res) {
        int64_t limit = 10;
        if (req.has_param("limit") &&
            (!ParseCount(req.get_param_value("limit"), settings_.maxTop, limit) || limit < 1))
            return Refuse(res, 400,
                          "limit is a number from 1 to " + std::to_string(settings_.maxTop));
        Json runs = Json::array();
        int64_t place = 0;
        for (const StoredRun& run : store_.Top(static_cast<int>(limit))) {
            Json entry = RunJson(run);
            entry["place"] = ++place;
            runs.push_back(entry);
        }
        Answer(res, 200, Json{{"runs", runs}});
    }

    void GetRun(const httplib::Request& req, httplib::Response& res) {
        int64_t id = 0;
        std::optional<StoredRun> run;
        if (ParseCount(req.matches[1], INT64_MAX / 10, id)) run = store_.Get(id);
        if (!run) return Refuse(res, 404, "no run with that id");
        Json body = RunJson(*run);
        body["place"] = store_.Place(*run);
        body["recording"] = run->recording;
        Answer(res, 200, body);
    }

    void Health(httplib::Response& res) {
        bool up = store_.Healthy();
        Answer(res, up ? 200 : 503,
               Json{{"status", up ? "ok" : "database unreachable"}, {"database", up}});
    }

  private:
    static void WrongClaim(httplib::Response& res, int64_t played, int64_t claimed) {
        Refuse(res, 422,
               "the recording plays to " + std::to_string(played) + " points, not " +
                   std::to_string(claimed));
    }

    void Kept(httplib::Response& res, int status, const StoredRun& run) {
        Json body = RunJson(run);
        body["place"] = store_.Place(run);
        Answer(res, status, body);
    }

    const ServerSettings& settings_;
    Store& store_;
    RateLimit rate_;
    std::timed_mutex playing_; // the headless machine is one per process
};

// Waits for SIGTERM or SIGINT and stops the server; the runs being checked are finished.
void WaitForStop(httplib::Server& server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    int got = 0;
    sigwait(&signals, &got);
    Stopping = true;
    if (got != SIGUSR1) std::fprintf(stderr, "quibbo-board: stopping (signal %d)\n", got);
    server.stop();
}

} // namespace

int Serve(const ServerSettings& settings, Store& store) {
    Board board(settings, store);
    httplib::Server server;
    server.set_payload_max_length(settings.maxRecordingBytes);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_max_count(100);
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});

    // A database that fails answers 503 with what to do; any other fault a plain 500.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr fault) {
            try {
                std::rethrow_exception(fault);
            } catch (const Unavailable&) {
                Refuse(res, 503,
                       "the board's database cannot be reached now, and nothing was kept: "
                       "send the run again later");
            } catch (...) {
                Refuse(res, 500, "the board failed to answer");
            }
        });
    server.set_error_handler([&settings](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        // The HTTP library takes a form's body only up to 8 KB.
        if (res.status == 413 &&
            req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            Refuse(res, 413, "send the recording as text/plain, not as a form");
        else if (res.status == 413)
            Refuse(res, 413,
                   "the recording is larger than the board takes (" +
                       std::to_string(settings.maxRecordingBytes) + " bytes)");
        else if (res.status == 404)
            Refuse(res, 404,
                   "no such page: the board has POST /runs, GET /top, GET /runs/ID "
                   "and GET /health");
        else
            Refuse(res, res.status, "the request cannot be answered");
    });
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        RequestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - RequestStart).count();
        std::string error;
        if (res.status >= 400) {
            Json body = Json::parse(res.body, nullptr, false);
            if (body.is_object() && body.contains("error"))
                error.append(" ").append(body["error"].dump());
        }
        std::fprintf(stderr, "%s %s %s %d %.1fms%s\n", Printable(req.remote_addr).c_str(),
                     Printable(req.method).c_str(), Printable(req.path).c_str(), res.status, ms,
                     error.c_str());
    });

    server.Post("/runs", [&](const httplib::Request& req, httplib::Response& res) {
        board.PostRun(req, res);
    });
    server.Options("/runs", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "POST, GET, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
    });
    server.Get("/top", [&](const httplib::Request& req, httplib::Response& res) {
        board.GetTop(req, res);
    });
    server.Get(R"(/runs/([^/]{1,40}))", [&](const httplib::Request& req, httplib::Response& res) {
        board.GetRun(req, res);
    });
    server.Get("/health",
               [&](const httplib::Request&, httplib::Response& res) { board.Health(res); });

    // Port 0 takes a free one, which the line below names (the tests start boards so).
    int port = settings.port == 0 ? server.bind_to_any_port(settings.host.c_str())
               : server.bind_to_port(settings.host.c_str(), settings.port) ? settings.port
                                                                           : -1;
    if (port <= 0) {
        std::fprintf(stderr, "quibbo-board: cannot listen on %s:%d\n", settings.host.c_str(),
                     settings.port);
        return 1;
    }
    std::thread stopper(WaitForStop, std::ref(server));
    std::fprintf(stderr, "quibbo-board: listening on %s:%d\n", settings.host.c_str(), port);
    bool ok = server.listen_after_bind();
    // The listener ended by itself: wake the waiting thread so that it ends too.
    if (!Stopping) pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    std::fprintf(stderr, "quibbo-board: stopped\n");
    return ok || Stopping ? 0 : 1;
}

} // namespace board
