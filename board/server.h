// The board's HTTP service: POST /runs checks and keeps a run, GET /top, GET /runs/ID and
// GET /health answer from the store. Every request is treated as hostile: its size, its time,
// its sender's rate and every value in it are bounded before anything is done with it.
#pragma once

#include "board/playback.h"
#include "board/store.h"
#include "platform/host/limits.h"

#include <cstddef>
#include <string>

namespace board {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    size_t maxRecordingBytes = platform::MaxBoardRecordingBytes;
    int runsPerMinute = 20;   // POST /runs from one address
    int maxTop = 100;         // the largest limit of GET /top
    double queueSeconds = 20; // the longest a run waits for its turn to be checked
    CheckLimits limits;
    ReleaseData data;
};

// Serves until SIGTERM or SIGINT (block both in every thread before calling); returns the exit
// code: 0 after a clean stop, 1 when the address cannot be listened on.
int Serve(const ServerSettings& settings, Store& store);

} // namespace board
