// Checks in worker processes: every run is played in a process of its own, forked for it from
// a process that never played one, so no run meets what another left behind, and a run that
// takes more CPU time than its limit is ended by the system. Runs wait for a worker in a queue
// that is fair between senders: one address's runs wait behind each other, never in front of
// another address's, and one address holds at most its share of the workers.
#pragma once

#include "board/playback.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace board {

struct WorkerSettings {
    int workers = 1;          // runs checked at once
    int addressShare = 1;     // the most of them one address holds
    double queueSeconds = 20; // the longest a run waits for a worker
    CheckLimits limits;
};

class CheckPool {
  public:
    // Forks the process the workers are forked from, with the release's data loaded and the
    // playback never run: call it before any thread is started. Throws std::runtime_error
    // with a sentence when it cannot.
    CheckPool(const WorkerSettings& settings, const ReleaseData& data);
    ~CheckPool();
    CheckPool(const CheckPool&) = delete;
    CheckPool& operator=(const CheckPool&) = delete;

    enum class Turn { Checked, Busy, Stopping };
    // Waits for a worker in the sender's place of the queue and checks the recording there;
    // Busy when no worker came within the queue's time, Stopping when the board stops first.
    Turn Check(const std::string& address, const std::string& text, CheckedRun& result);
    // Refuses the runs still waiting; the ones being checked finish.
    void Stop();
    // Runs waiting for a worker now.
    size_t Waiting();
    // False once the process the workers are forked from has ended: no run can be checked.
    bool Alive();
    const WorkerSettings& Settings() const { return settings_; }

  private:
    struct Ticket {
        std::string address;
        bool granted = false;
    };
    void Dispatch();
    void Withdraw(Ticket& ticket);
    CheckedRun RunInWorker(const std::string& text);

    WorkerSettings settings_;
    int control_ = -1; // to the process the workers are forked from
    pid_t spawner_ = -1;
    std::mutex controlLock_;

    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int free_ = 0;
    size_t waitingCount_ = 0;
    std::map<std::string, std::deque<Ticket*>> waiting_;
    std::list<std::string> rotation_; // addresses with runs waiting, the next to be served first
    std::map<std::string, int> running_;
};

} // namespace board
