/*
 * Counts what the board does and writes it out as Prometheus text. Server threads report each
 * check, refusal and answer as it happens; these go into plain counters and two histograms under
 * one mutex, and Text reads them all under that same mutex. Nothing is reset by reading, so the
 * totals grow for as long as the object lives.
 */
#include "board/metrics.h"

#include <cstdio>

namespace board {
namespace {

// In the order of the enum Refusal, whose values index both this table and refused_: Playback is
// 4, and so is "playback".
const char* const RefusalNames[] = {"rate",     "size", "request",  "damaged",
                                    "playback", "busy", "stopping", "database"};
// Catches a reason added without its name, or the reverse. It compares lengths only, so the order
// must be kept by hand.
static_assert(sizeof RefusalNames / sizeof RefusalNames[0] == static_cast<size_t>(Refusal::Count));

// Six significant digits without trailing zeros: 0.005 stays "0.005" and 30 is "30", while a sum
// of 1234567.8 becomes "1.23457e+06".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

// The caller holds the lock. Each time is counted in one bucket, the first whose bound is not
// below it: 0.03 goes under 0.05, and so does 0.05 itself, as "le" includes the bound. Over 30,
// the loop ends at the extra last place, +Inf.
void Metrics::Histogram::Add(double seconds) {
    size_t bucket = 0;
    while (bucket < Bounds.size() && seconds > Bounds[bucket])
        ++bucket;
    ++counts[bucket];
    sum += seconds;
}

std::string Metrics::Histogram::Text(const char* name, const char* help) const {
    std::string text =
        std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " histogram\n";
    uint64_t below = 0;
    for (size_t i = 0; i <= Bounds.size(); ++i) {
        // The format wants each bucket to include the smaller ones, so counts of 2, 1, 0 are
        // written as 2, 3, 3. After +Inf the running sum is the number of all times, and serves as
        // _count.
        below += counts[i];
        text += std::string(name) + "_bucket{le=\"" +
                (i < Bounds.size() ? Number(Bounds[i]) : std::string("+Inf")) + "\"} " +
                std::to_string(below) + "\n";
    }
    return text + name + "_sum " + Number(sum) + "\n" + name + "_count " + std::to_string(below) +
           "\n";
}

void Metrics::Checked(double seconds) {
    std::lock_guard<std::mutex> hold(lock_);
    ++checked_;
    checkTime_.Add(seconds);
}

// why must be a real reason: Count is the array's length and would index past its end.
void Metrics::Refused(Refusal why) {
    std::lock_guard<std::mutex> hold(lock_);
    ++refused_[static_cast<size_t>(why)];
}

void Metrics::Answered(double seconds) {
    std::lock_guard<std::mutex> hold(lock_);
    answerTime_.Add(seconds);
}

// Holding the lock throughout keeps the counters and histograms of one moment together; waiting
// and workers are the caller's readings, taken before it.
std::string Metrics::Text(size_t waiting, int workers) {
    std::lock_guard<std::mutex> hold(lock_);
    std::string text = "# HELP quibbo_board_runs_checked_total Runs played through by a worker.\n"
                       "# TYPE quibbo_board_runs_checked_total counter\n"
                       "quibbo_board_runs_checked_total " +
                       std::to_string(checked_) +
                       "\n# HELP quibbo_board_runs_refused_total Runs refused, by reason.\n"
                       "# TYPE quibbo_board_runs_refused_total counter\n";
    // Reasons still at 0 are written too, so each series exists from the first reading.
    for (size_t i = 0; i < refused_.size(); ++i)
        text += std::string("quibbo_board_runs_refused_total{reason=\"") + RefusalNames[i] +
                "\"} " + std::to_string(refused_[i]) + "\n";
    text += "# HELP quibbo_board_queue_length Runs waiting for a worker.\n"
            "# TYPE quibbo_board_queue_length gauge\n"
            "quibbo_board_queue_length " +
            std::to_string(waiting) +
            "\n# HELP quibbo_board_workers Runs checked at once at most.\n"
            "# TYPE quibbo_board_workers gauge\n"
            "quibbo_board_workers " +
            std::to_string(workers) + "\n";
    text += checkTime_.Text("quibbo_board_check_seconds", "Time a worker took to check a run.");
    text += answerTime_.Text("quibbo_board_answer_seconds",
                             "Time from a request's first byte to its answer.");
    return text;
}

} // namespace board
