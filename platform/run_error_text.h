// What a player is told when a file operation fails: the report line that RunError writes, and
// one sentence on what its number means for that file and what to do. Every backend that can
// show more than the error output (the desktop's message box, the web page) shows both.
#pragma once

#include <cstdint>

namespace platform {

struct RunErrorText {
    char report[320]; // "Runtime error 100 at LoadHighScores scores.hgh", without a line end
    char advice[640]; // what the number means here and what to do, in one sentence
};

// Fills in both texts for a failure of the operation (LoadPalette, SaveHighScores, ...) on the
// file with the DOS error number.
void DescribeRunError(uint16_t error, const char* operation, const char* file, RunErrorText& text);

// The failure RunError reported in this run, or nullptr when there was none; a backend reads it
// once the program has ended.
const RunErrorText* LastRunError();

// Notes the failure that RunError reports; ResetSharedState forgets it (nullptr).
void NoteRunError(const RunErrorText* text);

} // namespace platform
