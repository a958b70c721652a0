// What a player is told when a file operation fails: the report line that RunError writes, and
// one sentence on what its number means for that file and what to do. Every backend that can
// show more than the error output (the desktop's message box, the web page) shows both.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace platform {

struct RunErrorText {
    char report[4400]; // "Runtime error 100 at LoadHighScores scores.hgh", without a line end
    char advice[4800]; // what the number means here and what to do, in one sentence
    char folder[4200]; // the folder of the file that failed, as an absolute path
};

// Fills in the texts for a failure (RunFailure, in platform/backend.h).
void DescribeRunError(const RunFailure& failure, RunErrorText& text);

// The same for a failure of the operation (LoadPalette, SaveHighScores, ...) on the file with the
// DOS error number now, with what the file service noted of that file (DescribeFailure).
void DescribeRunError(uint16_t error, const char* operation, const char* file, RunErrorText& text);

// Both texts for the failure RunError reported in this run (LastRunFailure), or nullptr when
// there was none; a backend reads it once the program has ended.
const RunErrorText* LastRunError();

} // namespace platform
