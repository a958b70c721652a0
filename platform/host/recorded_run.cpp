// --record and --replay around a run, for both programs.
#include "platform/host/recorded_run.h"

#include "platform/host/recording_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The recording being played back, which the playback reads during the run.
Recording Played;

// stdio rather than streams, which would bring their locales into the web edition.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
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
    if (!options.record.empty()) {
        // Found out now whether the recording can be written, not after the run.
        FILE* file = std::fopen(options.record.c_str(), "ab");
        if (file == nullptr) {
            message = "cannot write " + options.record + ": " + std::strerror(errno);
            return RecordedRunStart::CannotWriteRecord;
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
    if (!options.replayScores.empty()) {
        if (!played.listLeft)
            messages.push_back("the playback left no best scores to write into " +
                               options.replayScores);
        else if (!WriteBytes(options.replayScores, played.list))
            messages.push_back("could not write " + options.replayScores + ": " +
                               std::strerror(errno));
    }
    if (played.difference.empty()) return exitCode;
    messages.push_back(options.replay + ": " + played.difference);
    return RecordingExitCode;
}

} // namespace platform
