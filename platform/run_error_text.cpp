// The sentences for failed file operations, by the file's kind and the error number.
#include "platform/run_error_text.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The best-scores list is the one file a player keeps; the others are the game's data.
enum class FileKind { ScoresRead, ScoresWrite, Data };

FileKind KindOf(const char* operation) {
    if (std::strcmp(operation, "LoadHighScores") == 0) return FileKind::ScoresRead;
    if (std::strcmp(operation, "SaveHighScores") == 0) return FileKind::ScoresWrite;
    return FileKind::Data;
}

// One sentence each; %s is the file's name. The numbers are DOS's: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 13 invalid data, 100 a file that ends too soon,
// 101 a write that did not fit. A save goes through a temporary file, so it never harms the
// list saved before. Within a kind, the line for any other number comes last.
struct Advice {
    FileKind kind;
    uint16_t error; // 0: any number without a line of its own
    const char* sentence;
};
const Advice Sentences[] = {
    {FileKind::ScoresRead, 100,
     "The best-scores list %s is damaged (it ends too soon): move it away, and QUIBBO starts a "
     "new list the next time."},
    {FileKind::ScoresRead, 5,
     "QUIBBO may not open the best-scores list %s, which it needs to read and write: give "
     "yourself write permission on it, or move it away to start a new list."},
    {FileKind::ScoresRead, 0,
     "The best-scores list %s could not be read: if moving it away and starting QUIBBO again "
     "does not help, the disk may be failing."},
    {FileKind::ScoresWrite, 101,
     "The disk is full, so the best-scores list %s could not be saved: make room on the disk "
     "and play again; the list saved before is kept."},
    {FileKind::ScoresWrite, 5,
     "QUIBBO may not write the best-scores list %s in its folder: give yourself write "
     "permission on the folder and on the file; the list saved before is kept."},
    {FileKind::ScoresWrite, 0,
     "The best-scores list %s could not be saved: check that its folder is still there and "
     "the disk works; the list saved before is kept."},
    {FileKind::Data, 2,
     "The data file %s is missing from QUIBBO's folder: reinstall QUIBBO, or put its five "
     "data files (klotzo.pal, lev.dat, yellow.fnx, klotzo.vpc, hint1.vpc) back."},
    {FileKind::Data, 3,
     "The data file %s cannot be found where QUIBBO looks for it: reinstall QUIBBO, or start "
     "it in the folder that holds its five data files."},
    {FileKind::Data, 5,
     "QUIBBO may not read the data file %s: give yourself read permission on it and on its "
     "folder."},
    {FileKind::Data, 13,
     "The data file %s is damaged (a picture, tile or letter in it does not fit): reinstall "
     "QUIBBO, or put the original file back."},
    {FileKind::Data, 100,
     "The data file %s is damaged (it ends too soon): reinstall QUIBBO, or put the original "
     "file back."},
    {FileKind::Data, 0,
     "The data file %s could not be read: reinstall QUIBBO, and if that does not help, the "
     "disk may be failing."},
};

// Too many open files says nothing about the file itself.
const char TooManyFiles[] =
    "The system has too many files open to open %s: close some programs and start QUIBBO again.";

RunErrorText Last;
bool HaveLast = false;

} // namespace

void DescribeRunError(uint16_t error, const char* operation, const char* file, RunErrorText& text) {
    std::snprintf(text.report, sizeof text.report, "Runtime error %03u at %s %s",
                  static_cast<unsigned>(error), operation, file);
    FileKind kind = KindOf(operation);
    const char* sentence = TooManyFiles;
    if (error != 4) {
        for (const Advice& advice : Sentences) {
            if (advice.kind != kind || (advice.error != error && advice.error != 0)) continue;
            sentence = advice.sentence;
            break;
        }
    }
    std::snprintf(text.advice, sizeof text.advice, sentence, file);
}

const RunErrorText* LastRunError() {
    return HaveLast ? &Last : nullptr;
}

void NoteRunError(const RunErrorText* text) {
    HaveLast = text != nullptr;
    if (HaveLast) Last = *text;
}

} // namespace platform
