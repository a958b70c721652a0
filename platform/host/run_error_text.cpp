// The sentences for failed file operations, by the cause, the file's kind and the error number.
#include "platform/host/run_error_text.h"

#include "platform/os/os_folders.h"
#include "platform/pc/files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

// The best-scores list is the one file a player keeps; the others are the game's data, which
// the installed game's package owns.
enum class FileKind { ScoresRead, ScoresWrite, Data, InstalledData };

// The two list operations are matched by their exact names before the installed flag is looked at,
// so that flag only splits the data files. An operation with another name counts as work on a data
// file.
FileKind KindOf(const char* operation, bool installed) {
    if (std::strcmp(operation, "LoadHighScores") == 0) return FileKind::ScoresRead;
    if (std::strcmp(operation, "SaveHighScores") == 0) return FileKind::ScoresWrite;
    return installed ? FileKind::InstalledData : FileKind::Data;
}

// The causes found by the file service read the same for loading and saving the list, so
// CauseSentence asks only this; the table below tells the two apart.
bool IsScores(FileKind kind) {
    return kind == FileKind::ScoresRead || kind == FileKind::ScoresWrite;
}

// One sentence each; %s is the file's path. A save goes
// through a fresh file, so it never harms the list saved before. Within a kind, the line for
// any other number comes last.
struct Advice {
    // Lines of one kind stand together, but the search needs only their order within the kind.
    FileKind kind;
    uint16_t error; // 0: any number without a line of its own
    // Used as the printf format itself, with the path as its one argument: it must hold exactly
    // one %s, and a percent sign meant as text would have to be doubled.
    const char* sentence;
};
// The search stops at the first line of the kind whose number matches or is 0, so a line placed
// after its kind's 0 line would never be reached. For ScoresWrite with ErrorAccessDenied it passes
// the ErrorDiskWrite line and stops at the next. Each of the four kinds has a 0 line, so the
// search cannot end without a sentence; a new kind needs one too.
const Advice Sentences[] = {
    {FileKind::ScoresRead, ErrorReadPastEnd,
     "The best-scores list %s is damaged (it ends too soon): move it away, and QUIBBO starts a "
     "new list the next time."},
    {FileKind::ScoresRead, ErrorAccessDenied,
     "QUIBBO may not open the best-scores list %s, which it needs to read and write: give "
     "yourself write permission on it, or move it away to start a new list."},
    {FileKind::ScoresRead, 0,
     "The best-scores list %s could not be read: if moving it away and starting QUIBBO again "
     "does not help, the disk may be failing."},
    {FileKind::ScoresWrite, ErrorDiskWrite,
     "The disk is full, so the best-scores list %s could not be saved: make room on the disk "
     "and play again; the list saved before is kept."},
    {FileKind::ScoresWrite, ErrorAccessDenied,
     "QUIBBO may not write the best-scores list %s in its folder: give yourself write "
     "permission on the folder and on the file; the list saved before is kept."},
    {FileKind::ScoresWrite, 0,
     "The best-scores list %s could not be saved: check that its folder is still there and "
     "the disk works; the list saved before is kept."},
    {FileKind::InstalledData, ErrorFileNotFound,
     "The data file %s is missing from the installed game: reinstall QUIBBO."},
    {FileKind::InstalledData, ErrorPathNotFound,
     "The data file %s cannot be found where the installed game keeps it: reinstall QUIBBO."},
    {FileKind::InstalledData, ErrorAccessDenied,
     "QUIBBO may not read its installed data file %s: reinstall QUIBBO, or ask the computer's "
     "administrator to let every user read it."},
    {FileKind::InstalledData, ErrorInvalidData,
     "The installed data file %s is damaged (a picture, tile or letter in it does not fit): "
     "reinstall QUIBBO."},
    {FileKind::InstalledData, ErrorReadPastEnd,
     "The installed data file %s is damaged (it ends too soon): reinstall QUIBBO."},
    {FileKind::InstalledData, 0,
     "The installed data file %s could not be read: reinstall QUIBBO, and if that does not "
     "help, the disk may be failing."},
    {FileKind::Data, ErrorFileNotFound,
     "The data file %s is missing: put QUIBBO's five data files (klotzo.pal, lev.dat, "
     "yellow.fnx, klotzo.vpc, hint1.vpc) back into that folder."},
    {FileKind::Data, ErrorPathNotFound,
     "The data file %s cannot be found: the folder it should be in is not there; start QUIBBO "
     "in the folder that holds its five data files, or name it with --data."},
    {FileKind::Data, ErrorAccessDenied,
     "QUIBBO may not read the data file %s: give yourself read permission on it and on its "
     "folder."},
    {FileKind::Data, ErrorInvalidData,
     "The data file %s is damaged (a picture, tile or letter in it does not fit): put the "
     "original file back."},
    {FileKind::Data, ErrorReadPastEnd,
     "The data file %s is damaged (it ends too soon): put the original file back."},
    {FileKind::Data, 0,
     "The data file %s could not be read: put the original file back, and if that does not "
     "help, the disk may be failing."},
};

// Too many open files says nothing about the file itself.
const char TooManyFiles[] =
    "The system has too many files open to open %s: close some programs and start QUIBBO again.";

// The sentence for a cause the file service found, for the list or for a data file; nullptr
// where the number's own sentence fits.
const char* CauseSentence(FileCause cause, FileKind kind) {
    // Only the causes that can be worded for either file look at this; the two link causes and the
    // missing home folder speak of the list whatever the kind.
    bool scores = IsScores(kind);
    switch (cause) {
    case FileCause::NotRegular:
        return scores ? "The best-scores list %s is not a regular file (it is a FIFO, a device, "
                        "a socket or a folder), so QUIBBO neither reads nor writes it: move it "
                        "away, and QUIBBO starts a new list."
                      : "The data file %s is not a regular file (it is a FIFO, a device, a "
                        "socket or a folder), so QUIBBO does not read it: put the real file in "
                        "its place.";
    case FileCause::LinkNotAList:
        return "The best-scores list %s is a symbolic link to something that is not a list of "
               "250 bytes, and QUIBBO writes through a link only into a list it has just read: "
               "point the link at a best-scores list, or remove the link to start a new list.";
    case FileCause::LinkToNothing:
        return "The best-scores list %s is a symbolic link to a file that does not exist, and "
               "QUIBBO never creates a file through a link: put a list where the link points, "
               "or remove the link to start a new list.";
    case FileCause::NameTooLong:
        return scores ? "The path of the best-scores list %s is longer than the system allows: "
                        "choose a shorter folder (XDG_DATA_HOME, or a file named with --scores)."
                      : "The path of the data file %s is longer than the system allows: choose "
                        "a shorter folder with --data.";
    case FileCause::PathThroughFile:
        return scores ? "A part of the path of the best-scores list %s is a file where a folder "
                        "should be (XDG_DATA_HOME, or the folder named with --scores): move that "
                        "file away, or choose another folder."
                      : "A part of the path of the data file %s is a file where a folder should "
                        "be: name the folder of the data files with --data.";
    case FileCause::NoHome:
        return "QUIBBO found no home folder for the best-scores list %s (HOME is not set to a "
               "folder, and the system's user database gives none): set HOME, or name the list "
               "with --scores.";
    // An unwritable folder needs the folder, the file and a verb, which does not fit a sentence
    // with a single %s, so DescribeRunError words it before it comes here.
    case FileCause::FolderNotWritable:
    case FileCause::None:
        break;
    }
    // A null answer sends the caller on to the error number.
    return nullptr;
}

} // namespace

// The advice is chosen from the most exact knowledge to the least: an unwritable folder, another
// cause the file service noted, too many open files, then the table by kind and number. Every text
// is cut to its array if it is too long and still ends in a zero.
void DescribeRunError(const RunFailure& failure, RunErrorText& text) {
    FormatRunErrorReport(failure, text.report, sizeof text.report);
    const char* path = failure.path;
    // The string made here lives until the end of this statement, long enough for snprintf to copy
    // it.
    std::snprintf(text.folder, sizeof text.folder, "%s", os::AbsoluteFolderOf(path).c_str());
    FileKind kind = KindOf(failure.operation, failure.installed);
    // This has to come before CauseSentence, which gives nullptr for this cause and would leave
    // the advice to the bare error number.
    if (failure.cause == FileCause::FolderNotWritable) {
        // A failed save says "saved"; every other kind, reading the list included, says "made".
        std::snprintf(text.advice, sizeof text.advice,
                      "QUIBBO may not write in the folder %s, so %s cannot be %s there: give "
                      "yourself write permission on that folder, or choose another one.",
                      failure.where, path, kind == FileKind::ScoresWrite ? "saved" : "made");
        return;
    }
    const char* sentence = CauseSentence(failure.cause, kind);
    // A cause already found wins over this, since it tells more about the file than the number
    // does.
    if (sentence == nullptr && failure.error == ErrorTooManyOpenFiles) sentence = TooManyFiles;
    // The test at the top of the body serves twice: it skips the table when a sentence is already
    // chosen, and it ends the search after the first match.
    for (const Advice& advice : Sentences) {
        if (sentence != nullptr) break;
        if (advice.kind == kind && (advice.error == failure.error || advice.error == 0))
            sentence = advice.sentence;
    }
    // The sentence is never null here, thanks to the 0 lines of the table. It is a format, so only
    // the fixed sentences above may reach it; the path goes in as an argument, and a percent sign
    // in a folder's name is printed as it stands.
    std::snprintf(text.advice, sizeof text.advice, sentence, path);
}

// Builds a failure record from the loose values and hands it to the overload above, so both ways
// in choose the advice alike.
void DescribeRunError(uint16_t error, const char* operation, const char* file, RunErrorText& text) {
    // One record shared by all calls, so two threads must not be in here together. The caller's
    // text holds its own characters and does not point into it.
    static RunFailure failure;
    DescribeFailure(error, operation, file, failure);
    DescribeRunError(failure, text);
}

// The answer points to one static text that the next call with a failure writes anew, so a caller
// that wants to keep the words must copy them.
const RunErrorText* LastRunError() {
    const RunFailure* failure = LastRunFailure();
    if (failure == nullptr) return nullptr;
    // Static because its address is returned; an ordinary local would be gone by the time the
    // caller reads it.
    static RunErrorText text;
    DescribeRunError(*failure, text);
    return &text;
}

} // namespace platform
