// Sending a recording to a board (quibbo --submit FILE --board URL): the board plays it
// through and answers with the run's place, or why it refused it.
#pragma once

#include <string>

namespace board {

// Exit codes of a submission, beside the desktop program's own: 0 the run is on the board;
// 64 the --board address cannot be used, as an option that cannot be read; 65 the recording
// cannot be read, or the board refused it; 69 the board cannot be reached or cannot take runs
// now.
constexpr int SubmitKept = 0, SubmitUsage = 64, SubmitRefused = 65, SubmitUnavailable = 69;

// Sends the recording in file to the board at url (http:// or https://, with or without a
// path before /runs), with a name for a run whose list asked for none (empty for none). The
// board's answer, or what went wrong, is put into message as a line for the player (what the
// program itself says begins "quibbo: ", as its other faults do).
int SubmitRecording(const std::string& file, const std::string& url, const std::string& name,
                    std::string& message);

} // namespace board
