// What GET /metrics tells, in the Prometheus text format: runs checked, runs refused by
// reason, the queue's length, and histograms of the time a check took and the time an answer
// took. Counted by the server's threads at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace board {

// Why a run was refused, as the metrics count it.
enum class Refusal { Rate, Size, Request, Damaged, Playback, Busy, Stopping, Database, Count };

class Metrics {
  public:
    void Checked(double seconds);
    void Refused(Refusal why);
    void Answered(double seconds);
    // The metrics' text, with the queue's length and the workers now.
    std::string Text(size_t waiting, int workers);

  private:
    // Upper bounds of the histograms' buckets, in seconds; the last is +Inf.
    static constexpr std::array<double, 12> Bounds = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                      0.5,   1,    2.5,   5,    10,  30};
    struct Histogram {
        std::array<uint64_t, Bounds.size() + 1> counts{};
        double sum = 0;
        void Add(double seconds);
        std::string Text(const char* name, const char* help) const;
    };
    std::mutex lock_;
    uint64_t checked_ = 0;
    std::array<uint64_t, static_cast<size_t>(Refusal::Count)> refused_{};
    Histogram checkTime_;
    Histogram answerTime_;
};

} // namespace board
