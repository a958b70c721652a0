// A recording's files, through the system and the file service: a recording read from its file
// and checked against the game's folders, one written to its file, and the digests and bytes of
// the game's files as the game reads them. The text itself is recording.h's.
#pragma once

#include "platform/host/recording.h"

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// A recording's text from an open file, a piece at a time (ParseRecordingPieces).
bool ParseRecordingFile(FILE* file, Recording& recording, uint32_t& line, std::string& reason);

// The SHA-256 of a game's file as the game reads it, through the file service (so a name in
// another case stands for it as it does for the game); false when it cannot be read.
bool GameFileDigest(const char* name, std::string& digest);
// The first bytes of a game's file, at most limit, through the file service; false when there is
// none or it cannot be read.
bool ReadGameFile(const char* name, size_t limit, std::vector<uint8_t>& bytes);

// True when the game's folders hold the data files the recording's run started from, and, for a
// recording of version 1, the best scores; otherwise a sentence that names the first file that
// differs and what to do.
bool CheckRecordingFolder(const Recording& recording, std::string& reason);

// Reads a recording from a file and checks it against the game's folders; on a fault, false and
// one line for the user: "FILE: line N: why" for a damaged one, else what does not fit.
bool LoadRecording(const char* path, Recording& recording, std::string& message);

// Writes a recording's text to a file whole; false when it could not be.
bool SaveRecording(const char* path, const std::string& text);

// The lines before the inputs, from the game's folders as they are now: the digests of the data
// files and the best scores the run starts with (FormatRecordingHeader).
std::string RecordingHeader();

} // namespace platform
