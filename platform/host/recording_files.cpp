// A recording's files: reading one from its file and checking it against the game's folders,
// writing one, and the digests of the game's files through the file service.
#include "platform/host/recording_files.h"

#include "platform/host/sha256.h"
#include "platform/os/os_folders.h"
#include "platform/pc/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// A recording's file, read in pieces.
class FileSource final : public RecordingSource {
  public:
    // Only borrows the file: LoadRecording, which opened it, also closes it.
    explicit FileSource(FILE* file) : file_(file) {}
    size_t ReadPiece(char* buffer, size_t size, bool& failed) override {
        size_t got = std::fread(buffer, 1, size, file_);
        // Bytes read before an error are still handed over. The stream's error flag stays set, so
        // the later call that gets nothing reports the failure instead of a plain end.
        failed = got == 0 && std::ferror(file_) != 0;
        return got;
    }

  private:
    FILE* file_;
};

} // namespace

// On false, digest is left as it was; callers put "none" there themselves.
bool GameFileDigest(const char* name, std::string& digest) {
    FileHandle handle = 0;
    if (OpenFileForReading(name, handle) != 0) return false;
    Sha256 sha;
    uint8_t chunk[16384];
    uint16_t done = 0;
    bool ok = true;
    // A short read ends the loop. A file of 32768 bytes takes three reads: two full chunks, then
    // one of 0 bytes, which adds nothing to the hash.
    do {
        ok = ReadFile(handle, chunk, sizeof chunk, done) == 0;
        if (ok) sha.Add(chunk, done);
    } while (ok && done == sizeof chunk);
    // The close stands first in the condition so that the handle is given back after a failed read
    // too.
    ok = CloseFile(handle) == 0 && ok;
    if (ok) digest = sha.HexDigest();
    return ok;
}

bool ParseRecordingFile(FILE* file, Recording& recording, uint32_t& line, std::string& reason) {
    FileSource source(file);
    return ParseRecordingPieces(source, recording, line, reason);
}

// A failed read can leave the bytes that came before it in the vector, so use them only on true.
bool ReadGameFile(const char* name, size_t limit, std::vector<uint8_t>& bytes) {
    FileHandle handle = 0;
    if (OpenFileForReading(name, handle) != 0) return false;
    bytes.clear();
    uint8_t chunk[16384];
    uint16_t done = 0;
    bool ok = true;
    do {
        // Never asks past limit, and the loop runs on only below it, so the subtraction can't
        // wrap. With limit 250, a 100-byte file is asked for 250, then for 150, which gives 0 and
        // ends the loop. The chunk's size keeps want within 16 bits.
        size_t want = std::min(sizeof chunk, limit - bytes.size());
        ok = ReadFile(handle, chunk, static_cast<uint16_t>(want), done) == 0;
        if (ok) bytes.insert(bytes.end(), chunk, chunk + done);
    } while (ok && done > 0 && bytes.size() < limit);
    return CloseFile(handle) == 0 && ok;
}

bool CheckRecordingFolder(const Recording& recording, std::string& reason) {
    // A recording that carries its list plays on its own copy of it, whatever the folder holds.
    int files = recording.listCarried ? RecordedDataFiles : RecordedDataFiles + 1;
    for (int file = 0; file < files; ++file) {
        const char* name = RecordedFileNames[file];
        std::string digest;
        bool present = GameFileDigest(name, digest);
        // A file absent now matches one recorded as "none", so a run made without it passes here.
        if (!present) digest = "none";
        if (digest == recording.digests[file]) continue;
        if (file == RecordedDataFiles)
            reason = std::string("a recording of format 1 plays only beside the best scores its "
                                 "run started with, and ") +
                     (recording.digests[file] == "none" ? "that run had none, but there is a "
                                                          "scores.hgh here"
                      : !present                        ? "there is no scores.hgh here"
                                                        : "scores.hgh here is another list") +
                     ": put that list in place (or move this one away), or record the run again "
                     "with this QUIBBO, whose recordings carry their list";
        else
            reason = std::string(name) +
                     (present ? " is not the one the recording was made with (other pictures or "
                                "tiles make another game): play it with the data files it was "
                                "made with"
                              : " is missing: play the recording where the data files it was "
                                "made with are");
        return false;
    }
    return true;
}

bool LoadRecording(const char* path, Recording& recording, std::string& message) {
    // Asked before opening, since some systems open a folder for reading and fail only at the
    // first read.
    if (os::IsFolder(path)) {
        message = std::string(path) + " is a folder, not a recording: name the recording's file";
        return false;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        message = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    uint32_t line = 0;
    std::string reason;
    bool read = ParseRecordingFile(file, recording, line, reason);
    // Closed before the result is looked at, so a damaged recording doesn't leave the file open.
    std::fclose(file);
    if (!read) {
        message = std::string(path) + ": line " + std::to_string(line) + ": " + reason;
        return false;
    }
    if (!CheckRecordingFolder(recording, reason)) {
        message = std::string(path) + " cannot be played here: " + reason;
        return false;
    }
    return true;
}

bool SaveRecording(const char* path, const std::string& text) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as much as the
    // write's. An earlier file at this path is already emptied by then, even when this returns
    // false.
    return std::fclose(file) == 0 && ok;
}

std::string RecordingHeader() {
    std::string digests[RecordedDataFiles];
    for (int file = 0; file < RecordedDataFiles; ++file)
        if (!GameFileDigest(RecordedFileNames[file], digests[file])) digests[file] = "none";
    std::vector<uint8_t> list;
    bool present = ReadGameFile(RecordedFileNames[RecordedDataFiles], RecordedListBytes, list);
    // An empty scores file still passes a list, one of no bytes; nullptr is kept for a file that
    // is missing or can't be read.
    return FormatRecordingHeader(digests, present ? &list : nullptr);
}

} // namespace platform
