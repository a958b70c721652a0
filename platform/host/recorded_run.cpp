// --record and --replay around a run, for both programs.
#include "platform/host/recorded_run.h"

#include "platform/host/limits.h"
#include "platform/posix/posix_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The recording being played back, which the playback reads during the run, and its list.
Recording Played;
PlaybackList* PlayedList = nullptr;

// stdio rather than streams, which would bring their locales into the web edition.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

std::string EndOf(bool stopped, int code) {
    return stopped ? std::string("was stopped by the runner")
                   : "ended with exit code " + std::to_string(code);
}

} // namespace

PlaybackList::~PlaybackList() {
    if (!folder_.empty()) posix::RemovePrivateFolder(folder_);
}

bool PlaybackList::Make(const Recording& recording, std::string& message) {
    std::vector<uint8_t> list = recording.list;
    bool present = recording.listCarried ? recording.listPresent
                                         : recording.digests[RecordedDataFiles] != "none" &&
                                               ReadGameFile(RecordedFileNames[RecordedDataFiles],
                                                            MaxPlayedListBytes, list);
    std::string reason;
    folder_ = posix::MakePrivateFolder(reason);
    if (folder_.empty()) {
        message = "cannot make a folder for the playback's copy of the best scores in " + reason;
        return false;
    }
    scores_ = posix::PathInFolder(folder_, RecordedFileNames[RecordedDataFiles]);
    if (present && !WriteBytes(scores_, list)) {
        message = "cannot write the playback's copy of the best scores, " + scores_;
        return false;
    }
    return true;
}

bool PlaybackList::Read(std::vector<uint8_t>& bytes) const {
    FILE* in = std::fopen(scores_.c_str(), "rb");
    if (in == nullptr) return false;
    bytes.clear();
    uint8_t block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}

std::string PlaybackDifference(ReplayOutcome outcome, size_t left, int exitCode, bool stopped,
                               const Recording& recording) {
    std::string how;
    switch (outcome) {
    case ReplayOutcome::Complete:
    case ReplayOutcome::Escaped:
        break;
    case ReplayOutcome::WentOn:
        how = "the playback came out otherwise than the recorded run: it went on past where the "
              "recorded run ended";
        break;
    case ReplayOutcome::RanOut:
        how = "the recording ran out: the game waited for a key that the recording does not have";
        break;
    case ReplayOutcome::Differs:
        how = "the playback came out otherwise than the recorded run: it " +
              EndOf(stopped, exitCode) +
              (left > 0 ? " with " + std::to_string(left) + " of the recording's inputs unplayed"
                        : ", the recorded run " + EndOf(recording.stopped, recording.exitCode));
        break;
    }
    return how;
}

RecordedRunStart BeginRecordedRun(const RecordedRunOptions& options, ReplayStop stop,
                                  std::string& message) {
    if (!options.replay.empty()) {
        if (!LoadRecording(options.replay.c_str(), Played, message))
            return RecordedRunStart::CannotPlayRecording;
        static PlaybackList list;
        if (!list.Make(Played, message)) return RecordedRunStart::CannotPlayRecording;
        PlayedList = &list;
        if (options.useScoresFile != nullptr) options.useScoresFile(list.ScoresPath());
        StartReplay(Played, stop);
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
    size_t left = 0;
    ReplayOutcome outcome = FinishReplay(exitCode, &left);
    std::vector<uint8_t> list;
    if (!options.replayScores.empty()) {
        if (PlayedList == nullptr || !PlayedList->Read(list))
            messages.push_back("the playback left no best scores to write into " +
                               options.replayScores);
        else if (!WriteBytes(options.replayScores, list))
            messages.push_back("could not write " + options.replayScores + ": " +
                               std::strerror(errno));
    }
    std::string how = PlaybackDifference(outcome, left, exitCode, stopped, Played);
    if (how.empty()) return exitCode;
    messages.push_back(options.replay + ": " + how);
    return RecordingExitCode;
}

} // namespace platform
