#include "board/connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <thread>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// One thread a connection, so that a connection waiting on its sender holds no other's turn;
// their number is bounded by the connection limits, checked first thing in each.
class ThreadPerConnection : public httplib::TaskQueue {
  public:
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++running_;
        }
        std::thread([this, fn = std::move(fn)] {
            fn();
            std::lock_guard<std::mutex> hold(lock_);
            if (--running_ == 0) done_.notify_all();
        }).detach();
    }
    // Waits for every connection to finish.
    void shutdown() override {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return running_ == 0; });
    }

  private:
    std::mutex lock_;
    std::condition_variable done_;
    int running_ = 0;
};

int MsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// True when the socket is ready for events before the deadline.
bool WaitFor(int sock, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{sock, events, 0};
        int ms = MsUntil(deadline);
        int got = poll(&entry, 1, ms);
        if (got > 0) return true;
        if (got == 0 || errno != EINTR) return false;
    }
}

// An address and port as text, for the logs and the limits.
bool AddressText(const sockaddr_storage& addr, std::string& address, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (addr.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&addr);
        // An IPv4 sender on a socket of both families is named as on an IPv4 socket.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            inet_ntop(AF_INET, v6->sin6_addr.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    } else {
        return false;
    }
    address = text;
    return true;
}

// A connection's stream under the deadline of the request it is on, and its bounds of bytes:
// the request line and headers may be headerLimit, the whole request byteLimit.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int sock, std::string address, int port, size_t byteLimit, size_t headerLimit)
        : sock_(sock), address_(std::move(address)), port_(port), byteLimit_(byteLimit),
          headerLimit_(headerLimit) {}

    void StartRequest(Clock::time_point deadline) {
        deadline_ = deadline;
        consumed_ = 0;
        body_ = false;
    }
    void Hold() {
        left_ = deadline_ - Clock::now();
        held_ = true;
    }
    void Resume() {
        if (held_) deadline_ = Clock::now() + left_;
        held_ = false;
    }
    // From now on the request's body is read, under the bound of the whole request.
    void ReadingBody() { body_ = true; }
    // True when bytes of a next request have come already.
    bool Buffered() const { return begin_ < end_; }

    bool is_readable() const override {
        return !held_ && (Buffered() || WaitFor(sock_, POLLIN, deadline_));
    }
    bool is_writable() const override { return WaitFor(sock_, POLLOUT, deadline_); }
    ssize_t read(char* ptr, size_t size) override {
        size_t limit = body_ ? byteLimit_ : headerLimit_;
        if (consumed_ >= limit || !is_readable()) return -1;
        if (!Buffered()) {
            ssize_t got;
            do {
                got = recv(sock_, buffer_, sizeof buffer_, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        size_t n = std::min({size, limit - consumed_, end_ - begin_});
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        consumed_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t sent;
        do {
            sent = send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = address_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        ip.clear();
        port = 0;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            AddressText(addr, ip, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    int sock_;
    std::string address_;
    int port_;
    size_t byteLimit_;
    size_t headerLimit_;
    size_t consumed_ = 0; // of this request
    bool body_ = false;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
    Clock::time_point deadline_;
    Clock::duration left_{};
    bool held_ = false;
};

thread_local DeadlineStream* Current = nullptr;
thread_local std::string CurrentAddress;
thread_local Clock::time_point CurrentStart;
thread_local bool CloseAfter = false;

// The sender's address, as the logs and the limits name it.
bool PeerAddress(int sock, std::string& address, int& port) {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    return getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0 &&
           AddressText(addr, address, port);
}

// Closes after the answer has gone: what the sender still sends (up to what one request may
// send) is read and dropped for a moment, so that the system does not reset the connection
// under the answer before the sender has read it.
void CloseGently(int sock, size_t most) {
    shutdown(sock, SHUT_WR);
    Clock::time_point until = Clock::now() + std::chrono::seconds(2);
    char sink[65536];
    size_t dropped = 0;
    while (dropped < most && WaitFor(sock, POLLIN, until)) {
        ssize_t got = recv(sock, sink, sizeof sink, 0);
        if (got <= 0) break;
        dropped += static_cast<size_t>(got);
    }
    close(sock);
}

// The answer to a connection over the limits, sent without waiting: the sender learns why.
void RefuseConnection(int sock, const std::string& address) {
    static const std::string body =
        "{\"error\":\"too many connections from this address, or to the board: close one and "
        "send again\"}";
    std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                         "Access-Control-Allow-Origin: *\r\nRetry-After: 5\r\nConnection: close\r\n"
                         "Content-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    std::fprintf(stderr, "%s - - 503 0.0ms too many connections\n", address.c_str());
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

} // namespace

std::string SenderOf(const std::string& address) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    char text[INET6_ADDRSTRLEN] = "";
    // Never a /64 for IPv4 senders, which would make them all one.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) return inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text);
    std::memset(v6.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

BoundedServer::BoundedServer(const ConnectionLimits& limits) : limits_(limits) {
    new_task_queue = [] { return new ThreadPerConnection(); };
    // No SO_REUSEPORT: a second board on a port in use must fail, not share its connections.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

bool BoundedServer::WidenBacklog() {
    return ::listen(svr_sock_, SOMAXCONN) == 0;
}

const std::string& BoundedServer::RequestAddress() {
    return CurrentAddress;
}

std::chrono::steady_clock::time_point BoundedServer::RequestStart() {
    return CurrentStart;
}

void BoundedServer::CloseAfterAnswer(httplib::Response& res) {
    res.set_header("Connection", "close");
    CloseAfter = true;
}

BoundedServer::HandlerTime::HandlerTime() {
    if (Current != nullptr) Current->Hold();
}

BoundedServer::HandlerTime::~HandlerTime() {
    if (Current != nullptr) Current->Resume();
}

void BoundedServer::HandlerTime::Reading(bool on) {
    if (Current == nullptr) return;
    if (on) {
        Current->ReadingBody();
        Current->Resume();
    } else {
        Current->Hold();
    }
}

bool BoundedServer::Admit(const std::string& address) {
    std::lock_guard<std::mutex> hold(lock_);
    int& mine = perAddress_[address];
    if (open_ >= limits_.total || mine >= limits_.perAddress) {
        if (mine == 0) perAddress_.erase(address);
        return false;
    }
    ++open_;
    ++mine;
    return true;
}

void BoundedServer::Leave(const std::string& address) {
    std::lock_guard<std::mutex> hold(lock_);
    --open_;
    auto mine = perAddress_.find(address);
    if (--mine->second == 0) perAddress_.erase(mine);
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    std::string address;
    int port = 0;
    if (!PeerAddress(sock, address, port)) {
        close(sock);
        return false;
    }
    const std::string sender = SenderOf(address);
    if (!Admit(sender)) {
        RefuseConnection(sock, address);
        return false;
    }
    DeadlineStream stream(sock, address, port, limits_.requestBytes, limits_.headerBytes);
    Current = &stream;
    CurrentAddress = address;
    auto idle = std::chrono::microseconds(static_cast<int64_t>(limits_.idleSeconds * 1e6));
    auto whole = std::chrono::microseconds(static_cast<int64_t>(limits_.requestSeconds * 1e6));
    bool ok = true;
    for (size_t left = limits_.keepAliveRequests; left > 0 && !stopping_; --left) {
        // Waiting for the request's first byte, a slice at a time so that a stop ends it.
        Clock::time_point until = Clock::now() + idle;
        bool ready = stream.Buffered();
        while (!ready && !stopping_ && Clock::now() < until)
            ready = WaitFor(sock, POLLIN,
                            std::min(until, Clock::now() + std::chrono::milliseconds(100)));
        if (!ready) break;
        CurrentStart = Clock::now();
        CloseAfter = false;
        stream.StartRequest(CurrentStart + whole);
        bool closed = false;
        try {
            ok = process_request(stream, left == 1 || stopping_, closed, nullptr);
        } catch (...) {
            // A fault outside the handlers (memory) ends this connection, not the board.
            ok = false;
        }
        if (!ok || closed || CloseAfter) break;
    }
    Current = nullptr;
    CloseGently(sock, limits_.requestBytes);
    Leave(sender);
    return ok;
}

} // namespace board
