/*
 * Runs each recording check in a short-lived process and rations how many go on at once. The
 * CheckPool constructor forks a spawner; Check queues a ticket under its address, Dispatch grants
 * it, and RunInWorker passes one end of a new socket pair to the spawner, which forks a worker
 * around it. The recording goes down that socket, the findings come back as JSON, and FromJson
 * rebuilds them. lock_ guards the queues and counts and is released while a run is checked;
 * controlLock_ covers sending to the spawner and looking whether it has ended.
 */
#include "board/workers.h"

#include "board/store.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace board {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A message of one byte with room for one descriptor beside it.
struct FdMessage {
    char byte = 'c';
    // The byte is there so that the message is not empty: ReceiveFd takes a length of 0 for the
    // end of the connection.
    iovec data{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    FdMessage() {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = space;
        message.msg_controllen = sizeof space;
    }
    // The message header points at this object's own members, so a copy would still point into the
    // original.
    FdMessage(const FdMessage&) = delete;
    FdMessage& operator=(const FdMessage&) = delete;
};

// Sends a duplicate of the descriptor; the caller still owns its own and closes it. False when the
// byte did not go out, for instance because the spawner has ended, which MSG_NOSIGNAL turns into
// an error instead of SIGPIPE.
bool SendFd(int control, int fd) {
    FdMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    ssize_t length;
    do {
        length = sendmsg(control, &sent.message, MSG_NOSIGNAL);
    } while (length < 0 && errno == EINTR);
    return length == 1;
}

// The descriptor a message carries; -1 at the end of the control connection, -2 for none.
int ReceiveFd(int control) {
    FdMessage got;
    ssize_t length;
    do {
        length = recvmsg(control, &got.message, MSG_CMSG_CLOEXEC);
    } while (length < 0 && errno == EINTR);
    if (length <= 0) return -1;
    cmsghdr* header = CMSG_FIRSTHDR(&got.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -2;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        pollfd entry{fd, POLLOUT, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A send may take only part of the bytes, so done moves on by what was taken and the loop
        // offers the rest.
        ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Reads to the end, at most limit bytes; false at the deadline or past the limit.
bool ReadAll(int fd, std::string& bytes, size_t limit, Clock::time_point deadline) {
    char buffer[65536];
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        int ready = left.count() <= 0 ? 0 : poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // The end comes only when every copy of the other end is closed or shut down for writing,
        // which is why the callers close theirs early.
        if (got == 0) return true;
        bytes.append(buffer, static_cast<size_t>(got));
        // Tested after appending, so on a false return bytes may hold up to one buffer more than
        // the limit. What arrived before a failure stays in bytes too.
        if (bytes.size() > limit) return false;
    }
}

// What the process the workers are forked from answers when it cannot fork one.
const std::string NoWorker = "{\"no worker\": true}";

// One worker: reads the recording, checks it, writes what it found, and ends.
[[noreturn]] void RunWorker(int fd, const WorkerSettings& settings, const ReleaseData& data) {
    // The setting is not inherited over fork, so each worker asks again to be killed when the
    // spawner dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The CPU time a check may take, and a little for starting and ending; then SIGXCPU
    // (and SIGKILL at the hard limit) ends it.
    rlim_t seconds = static_cast<rlim_t>(std::ceil(settings.limits.maxCheckSeconds)) + 1;
    // With maxCheckSeconds at 2.5, seconds is 3 + 1 = 4: SIGXCPU comes at 4 s of CPU time, SIGKILL
    // at 5 s, and the alarm below at 4 * 3 + 5 = 17 s of wall-clock time.
    rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    alarm(static_cast<unsigned>(seconds * 3 + 5)); // and a wall-clock end, should it wait
    std::string text;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    if (!ReadAll(fd, text, 64u << 20, deadline)) _exit(1);
    CheckedRun run = CheckRecording(text, data, settings.limits);
    Json games = Json::array();
    for (const PlayedGame& game : run.games)
        games.push_back(Json{{"score", game.score},
                             {"level", game.level},
                             {"rows", game.rows},
                             {"asked", game.nameAsked},
                             {"name", game.name}});
    // FromJson reads these same keys and throws on a missing one, so the two must change together.
    Json out{{"accepted", run.accepted}, {"error", run.error},     {"games", games},
             {"best", run.best},         {"length", run.lengthMs}, {"day", run.day}};
    // The replace handler puts a substitute character for invalid UTF-8 in a name or an error,
    // where dump would otherwise throw and the answer be lost.
    WriteAll(fd, out.dump(-1, ' ', false, Json::error_handler_t::replace),
             Clock::now() + std::chrono::seconds(5));
    _exit(0);
}

// The process the workers are forked from: one fork a run, sent a connection to the server
// for it; it ends when the server's end of the control connection closes.
[[noreturn]] void RunSpawner(int control, pid_t server, const WorkerSettings& settings,
                             const ReleaseData& data) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The server may have died before prctl took effect, and then no signal would come; a changed
    // parent shows that case.
    if (getppid() != server) _exit(0);
    std::map<pid_t, bool> workers;
    for (;;) {
        pollfd entry{control, POLLIN, 0};
        // The wait ends after 100 ms even without a request, so that ended workers are reaped
        // while the board is idle.
        int ready = poll(&entry, 1, 100);
        // Reaped workers leave the map at once: their process numbers may be used again, and the
        // kill at the end must not hit a stranger.
        for (pid_t ended; (ended = waitpid(-1, nullptr, WNOHANG)) > 0;)
            workers.erase(ended);
        if (ready <= 0) continue;
        int fd = ReceiveFd(control);
        if (fd == -1) break;
        if (fd < 0) continue;
        pid_t pid = fork();
        if (pid == 0) {
            close(control);
            RunWorker(fd, settings, data);
        }
        // No worker: the server hears so, and says the board is busy rather than the run bad.
        if (pid < 0) WriteAll(fd, NoWorker, Clock::now() + std::chrono::seconds(1));
        // Closed before the next fork, so no later worker inherits this connection and keeps the
        // server from seeing its end.
        close(fd);
        if (pid > 0) workers[pid] = true;
    }
    for (const auto& worker : workers)
        kill(worker.first, SIGKILL);
    _exit(0);
}

CheckedRun FromJson(const Json& in) {
    CheckedRun run;
    run.accepted = in.at("accepted").get<bool>();
    run.error = in.at("error").get<std::string>();
    for (const Json& game : in.at("games")) {
        PlayedGame played;
        played.score = game.at("score").get<int32_t>();
        played.level = game.at("level").get<uint8_t>();
        played.rows = game.at("rows").get<uint16_t>();
        played.nameAsked = game.at("asked").get<bool>();
        played.name = game.at("name").get<std::string>();
        run.games.push_back(played);
    }
    run.best = in.at("best").get<size_t>();
    run.lengthMs = in.at("length").get<uint64_t>();
    run.day = in.at("day").get<std::string>();
    // best is an index into games, so an accepted run without games fails here as well; for a
    // refused run it is not checked.
    if (run.accepted && run.best >= run.games.size()) throw std::out_of_range("best");
    return run;
}

} // namespace

CheckPool::CheckPool(const WorkerSettings& settings, const ReleaseData& data)
    : settings_(settings), free_(settings.workers) {
    int ends[2];
    // SEQPACKET keeps message boundaries, so each receive takes one byte with its own descriptor,
    // and still reports when the other end closes.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(std::string("cannot make the workers' connection: ") +
                                 std::strerror(errno));
    pid_t server = getpid();
    // Empties the output buffers first, so the child does not start with a copy of unwritten text.
    std::fflush(nullptr);
    spawner_ = fork();
    if (spawner_ < 0)
        throw std::runtime_error(std::string("cannot start the workers: ") + std::strerror(errno));
    if (spawner_ == 0) {
        // The spawner must not hold the server's end, or it would never see that end close.
        close(ends[0]);
        RunSpawner(ends[1], server, settings_, data);
    }
    close(ends[1]);
    control_ = ends[0];
}

CheckPool::~CheckPool() {
    // Closing comes first: it is what makes the spawner leave its loop, kill its workers and exit.
    // Waiting before it would block for good.
    close(control_);
    if (spawner_ > 0) waitpid(spawner_, nullptr, 0);
}

CheckPool::Turn CheckPool::Check(const std::string& address, const std::string& text,
                                 CheckedRun& result) {
    // The ticket lives on this thread's stack while waiting_ points to it, so it must be out of
    // the queue, by Dispatch or by Withdraw, before Check returns.
    Ticket ticket{address};
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (stopping_) return Turn::Stopping;
        std::deque<Ticket*>& mine = waiting_[address];
        if (mine.empty()) rotation_.push_back(address);
        mine.push_back(&ticket);
        ++waitingCount_;
        Dispatch();
        changed_.wait_for(hold, std::chrono::duration<double>(settings_.queueSeconds),
                          [&] { return ticket.granted || stopping_; });
        // The grant is looked at before stopping_: a run that already has its worker is checked
        // even if Stop came meanwhile.
        if (!ticket.granted) {
            Withdraw(ticket);
            return stopping_ ? Turn::Stopping : Turn::Busy;
        }
    }
    // The worker goes back to the queue however the check ends.
    struct Return {
        CheckPool& pool;
        const std::string& address;
        ~Return() {
            std::lock_guard<std::mutex> hold(pool.lock_);
            ++pool.free_;
            auto running = pool.running_.find(address);
            if (--running->second == 0) pool.running_.erase(running);
            pool.Dispatch();
        }
    } giveBack{*this, address};
    result = RunInWorker(text);
    return Turn::Checked;
}

bool CheckPool::Alive() {
    std::lock_guard<std::mutex> hold(controlLock_);
    // Once reaped, the process number is dropped, so neither a later call nor the destructor waits
    // for it again.
    if (spawner_ > 0 && waitpid(spawner_, nullptr, WNOHANG) == spawner_) spawner_ = -1;
    return spawner_ > 0;
}

// Gives free workers to the runs at the front of the addresses' queues, one address after
// another, skipping an address that holds its share.
void CheckPool::Dispatch() {
    // Call with lock_ held. With 2 workers, a share of 1 and runs A1, A2 and B1 waiting, A1 is
    // granted and A goes behind B, then B1 is granted; A2 waits until A1 ends, even if a worker is
    // free sooner.
    bool any = false;
    while (free_ > 0) {
        auto next = rotation_.begin();
        for (; next != rotation_.end(); ++next) {
            auto running = running_.find(*next);
            if (running == running_.end() || running->second < settings_.addressShare) break;
        }
        if (next == rotation_.end()) break;
        // A copy, since erasing the list entry destroys the string.
        std::string address = *next;
        rotation_.erase(next);
        std::deque<Ticket*>& queue = waiting_[address];
        queue.front()->granted = true;
        queue.pop_front();
        --waitingCount_;
        --free_;
        ++running_[address];
        if (queue.empty())
            waiting_.erase(address);
        else
            rotation_.push_back(address);
        any = true;
    }
    // All waiters share one condition variable, so waking a single one could miss the thread whose
    // ticket was granted.
    if (any) changed_.notify_all();
}

void CheckPool::Withdraw(Ticket& ticket) {
    auto queue = waiting_.find(ticket.address);
    if (queue == waiting_.end()) return;
    for (auto i = queue->second.begin(); i != queue->second.end(); ++i)
        if (*i == &ticket) {
            queue->second.erase(i);
            --waitingCount_;
            break;
        }
    // An address is in rotation_ exactly while it has a queue; left there without one, Dispatch
    // would take the front of an empty queue.
    if (queue->second.empty()) {
        waiting_.erase(queue);
        rotation_.remove(ticket.address);
    }
}

void CheckPool::Stop() {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    changed_.notify_all();
}

size_t CheckPool::Waiting() {
    std::lock_guard<std::mutex> hold(lock_);
    return waitingCount_;
}

CheckedRun CheckPool::RunInWorker(const std::string& text) {
    CheckedRun failed;
    failed.error = "the recording could not be checked within the board's limit of " +
                   std::to_string(static_cast<int>(settings_.limits.maxCheckSeconds)) +
                   " s of CPU time: refused";
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("the board cannot start a worker now");
    bool sent;
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        sent = SendFd(control_, ends[1]);
    }
    // The message carries its own reference, and this copy has to go, or the read below would not
    // see the end when the worker exits.
    close(ends[1]);
    if (!sent) {
        close(ends[0]);
        throw Unavailable("the board's workers have stopped");
    }
    // The worker's own limits end it; this is the board's last word on a worker that hangs.
    Clock::time_point deadline =
        Clock::now() +
        std::chrono::seconds(static_cast<int64_t>(settings_.limits.maxCheckSeconds * 3) + 10);
    std::string answer;
    bool wrote = WriteAll(ends[0], text, deadline);
    // Tells the worker that the recording is complete; it reads to the end before checking, so
    // without this it would wait until its deadline.
    shutdown(ends[0], SHUT_WR);
    bool read = ReadAll(ends[0], answer, 16u << 20, deadline);
    close(ends[0]);
    // Compared before wrote and read are looked at: when the fork failed, the spawner closes the
    // connection with the recording unread, so the write may have failed too.
    if (answer == NoWorker) throw Unavailable("the board cannot start a worker now");
    if (!wrote || !read || answer.empty()) return failed;
    // Parsing without exceptions gives a discarded value for a cut-off answer; FromJson then
    // throws on it, and the run is refused like one whose worker was killed.
    Json in = Json::parse(answer, nullptr, false);
    try {
        return FromJson(in);
    } catch (const Json::exception&) {
    } catch (const std::out_of_range&) {
    }
    return failed;
}

} // namespace board
