// --record and --replay around a run, for both programs.
#include "platform/host/recorded_run.h"

#include "platform/host/recording_files.h"
#include "platform/host/run_error_text.h"
#include "platform/os/os_system.h"
#include "platform/pc/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The recording being played back, which the playback reads during the run.
Recording Played;

// The name the file service takes for a path of the command line: one in the start folder even
// where it is bare, which the service would otherwise look for in the game's own folders.
std::string CommandLinePath(const std::string& path) {
    return path.find_first_of("/\\:") == std::string::npos ? "./" + path : path;
}

// The best scores a playback left, saved as the game saves its list (a fresh file renamed over
// the old one, or the file rewritten in place), so that a list already there is never cut short
// and nothing but a regular file is written. 0 or the DOS error, with a sentence.
uint16_t SaveScoresFile(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string& message) {
    std::string name = CommandLinePath(path);
    FileHandle handle = 0;
    uint16_t error = CreateReplacement(name.c_str(), handle);
    if (error == 0) {
        // A list the playback never saved is the one it was given, which may be longer than
        // one write of the file service takes.
        for (size_t at = 0; error == 0 && at < bytes.size();) {
            uint16_t part = static_cast<uint16_t>(std::min<size_t>(bytes.size() - at, 32768));
            uint16_t done = 0;
            error = WriteFile(handle, bytes.data() + at, part, done);
            if (error == 0 && done != part) error = ErrorDiskWrite;
            at += done;
        }
        error = error == 0 ? CommitReplacement(handle) : (DiscardReplacement(handle), error);
    }
    if (error != 0) {
        static RunErrorText text;
        DescribeRunError(error, "SaveHighScores", name.c_str(), text);
        message = "could not write " + path + ": " + text.advice;
    }
    return error;
}

} // namespace

RecordedRunStart BeginRecordedRun(const RecordedRunOptions& options, ReplayStop stop,
                                  std::string& message) {
    if (!options.replay.empty()) {
        if (!LoadRecording(options.replay.c_str(), Played, message))
            return RecordedRunStart::CannotPlayRecording;
        if (!GiveFolderList(Played, message)) {
            message = options.replay + " cannot be played here: " + message;
            return RecordedRunStart::CannotPlayRecording;
        }
        StartPlayback(Played, stop);
    }
    if (!options.replayScores.empty()) {
        // Refused now, not after the run: only a regular file takes a list (a FIFO would hang
        // the write, a device swallow it).
        os::FileFacts facts;
        if (os::FactsAt(options.replayScores.c_str(), false, facts) == 0 && !facts.regular) {
            message = "--replay-scores " + options.replayScores +
                      " is not a regular file (it is a folder, a device or a FIFO): name a file "
                      "to write the best scores into";
            return RecordedRunStart::CannotWriteFile;
        }
    }
    if (!options.record.empty()) {
        // Found out now whether the recording can be written, not after the run.
        FILE* file = std::fopen(options.record.c_str(), "ab");
        if (file == nullptr) {
            message = "cannot write " + options.record + ": " + std::strerror(errno);
            return RecordedRunStart::CannotWriteFile;
        }
        std::fclose(file);
        StartRecording();
    }
    return RecordedRunStart::Ready;
}

int EndRecordedRun(const RecordedRunOptions& options, int exitCode, bool stopped,
                   std::vector<std::string>& messages) {
    if (!options.record.empty() &&
        !SaveRecording(options.record.c_str(), FinishRecording(exitCode, stopped)))
        messages.push_back("could not write " + options.record);
    if (options.replay.empty()) return exitCode;
    PlayedRun played = FinishPlayback(exitCode, stopped);
    uint16_t saveError = 0;
    if (!options.replayScores.empty()) {
        std::string message;
        if (!played.listLeft)
            messages.push_back("the playback left no best scores to write into " +
                               options.replayScores);
        else if ((saveError = SaveScoresFile(options.replayScores, played.list, message)) != 0)
            messages.push_back(message);
    }
    if (!played.difference.empty()) {
        messages.push_back(options.replay + ": " + played.difference);
        return RecordingExitCode;
    }
    // A list asked for and not written ends as a failed save of the game's own list does.
    return saveError != 0 ? saveError : exitCode;
}

} // namespace platform
