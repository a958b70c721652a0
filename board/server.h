// The board's HTTP service: POST /runs checks and keeps a run, GET /top, GET /runs/ID,
// GET /health and GET /metrics answer from the store. Every request is treated as hostile: its
// size, its time, its connections, its sender's rate and every value in it are bounded before
// anything is done with it, and its check runs in a worker process of its own.
#pragma once

#include "board/connections.h"
#include "board/playback.h"
#include "board/store.h"
#include "board/workers.h"
#include "platform/host/limits.h"

#include <cstddef>
#include <string>

namespace board {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    size_t maxRecordingBytes = platform::MaxBoardRecordingBytes;
    int runsPerMinute = 20; // POST /runs from one address
    int maxTop = 100;       // the largest limit of GET /top
    ConnectionLimits connections;
};

// The exit code when the address cannot be listened on because another program does.
constexpr int PortInUse = 69;

// Serves until SIGTERM or SIGINT (block both in every thread before calling); returns the exit
// code: 0 after a clean stop, PortInUse when the port is taken, 1 when the address cannot be
// listened on otherwise.
int Serve(const ServerSettings& settings, Store& store, CheckPool& checks);

// The requests of one connection the caller accepted (a socket), answered with every route and
// bound of Serve, then the connection closed: a request's bytes to its answer, for the fuzz
// target.
void AnswerConnection(const ServerSettings& settings, Store& store, CheckPool& checks, int sock);

} // namespace board
