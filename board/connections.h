// The board's HTTP connections, each bounded in time and number: a request has one deadline for
// the whole of its reading and writing (the time its handler takes is the board's, not the
// sender's), connections are bounded per address and in all, a connection that waits for its
// next request is closed after a while, and what a request may send is bounded as it arrives.
// Slow or silent senders so hold a thread of their own, never one another's or /health's.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace board {

struct ConnectionLimits {
    double requestSeconds = 10;     // reading a request and writing its answer, together
    double idleSeconds = 5;         // waiting for a connection's first or next request
    int perAddress = 64;            // open connections from one address
    int total = 512;                // open connections in all
    size_t requestBytes = 0;        // the most one request may send, headers and framing included
    size_t headerBytes = 64u << 10; // the most its request line and headers may be
    size_t keepAliveRequests = 100;
};

// What the bounds of an address count a sender by: an IPv4 address as it is, an IPv6 one by
// its /64 network ("2001:db8:1:2::/64"), since one subscriber holds a whole /64 and may send
// from as many of its addresses as it likes. The logs keep the whole address.
std::string SenderOf(const std::string& address);

// An httplib server whose connections are each read and written under those bounds, one
// thread a connection.
class BoundedServer : public httplib::Server {
  public:
    explicit BoundedServer(const ConnectionLimits& limits);

    // After binding: lets the system hold a burst of new connections for the accepting thread,
    // instead of the few the HTTP library asks for, which drop the rest of a burst.
    bool WidenBacklog();

    // Answers the requests of one connection that the caller accepted, under the same bounds,
    // and closes it: what the board's fuzz target drives.
    bool AnswerConnection(socket_t sock) { return process_and_close_socket(sock); }

    // Ends the connections waiting for a request, for a stop.
    void EndIdleConnections() { stopping_ = true; }

    // For the request being handled on this thread: its sender's address, when its first byte
    // came, and that its connection is to be closed after the answer (a body left unread).
    static const std::string& RequestAddress();
    static std::chrono::steady_clock::time_point RequestStart();
    static void CloseAfterAnswer(httplib::Response& res);

    // Stops the request's clock of reading and writing while it lives: the handler's work and
    // its wait for a turn are not the sender's time.
    class HandlerTime {
      public:
        HandlerTime();
        ~HandlerTime();
        HandlerTime(const HandlerTime&) = delete;
        HandlerTime& operator=(const HandlerTime&) = delete;
        // Runs the clock again while the handler reads the body.
        void Reading(bool on);
    };

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool Admit(const std::string& address);
    void Leave(const std::string& address);

    ConnectionLimits limits_;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    int open_ = 0;
    std::map<std::string, int> perAddress_;
};

} // namespace board
