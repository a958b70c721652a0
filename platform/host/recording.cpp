// A recording's text: reading it and writing its lines, in memory alone.
#include "platform/host/recording.h"

#include "platform/host/data_files.h"
#include "platform/host/sha256.h"
#include "platform/host/text_numbers.h"
#include "platform/host/version.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

// The scores list stands last, at index RecordedDataFiles: a loop below that index covers the data
// files, and one up to and including it takes in the list. This is also the order of the header's
// lines, both written and read, so a change of order would make existing recordings unreadable.
const char* const RecordedFileNames[RecordedDataFiles + 1] = {DataFileNames[0], DataFileNames[1],
                                                              DataFileNames[2], DataFileNames[3],
                                                              DataFileNames[4], ScoresFileName};

namespace {

// The attribute has the compiler check each call's arguments against its format, as it does for
// printf.
void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& text, const char* format, ...) {
    // vsnprintf cuts a longer line at 127 characters. The longest line made here is a key wait's:
    // 10 digits of count, " waited " and 20 digits of time, 38 characters in all.
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    text += line;
    text += '\n';
}

// --- reading a recording's text -----------------------------------------------------------

// A recording's lines, from memory or from a source read in pieces. At the end, the line counts
// on, to the one that is missing.
struct Reader {
    const char* text = nullptr; // the text in memory, or the piece of the file read last
    size_t length = 0;
    size_t position = 0;
    RecordingSource* source = nullptr;
    // text points into this buffer while a source is read, so a copy of a Reader would still read
    // from the first one's piece.
    std::vector<char> piece;
    uint64_t total = 0; // bytes taken so far
    uint32_t line = 0;
    // Next returns false for a plain end as well as for a fault; these flags tell which it was.
    bool tooLarge = false, tooLong = false, failed = false;

    // Fills the piece from the file when the last is used up; false at the end.
    bool More() {
        if (position < length) return true;
        if (source == nullptr) return false;
        // The new piece overwrites the last one. That loses nothing, since Next has copied the
        // bytes it took into its own line before it asks for more.
        piece.resize(65536);
        bool error = false;
        length = source->ReadPiece(piece.data(), piece.size(), error);
        if (length == 0 && error) failed = true;
        text = piece.data();
        position = 0;
        total += length;
        // A recording of exactly the limit still passes; the first piece that goes beyond it ends
        // the reading, and none of its bytes are parsed.
        if (total > MaxPlayedRecordingBytes) tooLarge = true;
        return length > 0 && !tooLarge;
    }

    // The next line without its end (a carriage return before the line feed is dropped); false
    // at the end, or when reading failed or went past a limit.
    bool Next(std::string& out) {
        out.clear();
        // Counted before the reading, so the first line is 1, and a failed read at the end of a
        // text of 8 lines leaves 9, the line that is missing.
        ++line;
        if (!More()) return false;
        // A line may run across several pieces: each round adds what this piece holds of it, until
        // a line feed turns up.
        for (;;) {
            const char* start = text + position;
            const char* end = static_cast<const char*>(std::memchr(start, '\n', length - position));
            size_t taken = end != nullptr ? static_cast<size_t>(end - start) : length - position;
            // Tested before the bytes are added, so a file without line feeds cannot make the line
            // grow past the limit. A carriage return at the end counts towards it.
            if (out.size() + taken > MaxRecordingLineBytes) {
                tooLong = true;
                return false;
            }
            out.append(start, taken);
            position += taken;
            if (end != nullptr) {
                ++position;
                break;
            }
            // The text may end without a line feed; what was gathered is then still a line, unless
            // the final check finds that reading failed or went past the size limit.
            if (!More()) break;
        }
        if (!out.empty() && out.back() == '\r') out.pop_back();
        return !failed && !tooLarge;
    }

    // True when no byte is left.
    bool AtEnd() { return !More(); }
};

// Splits at spaces alone: several in a row count as one, those at either end are dropped, and a
// tab stays part of its word. A line of nothing but spaces gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool Decimal(const std::string& text, uint64_t high, uint64_t& value) {
    return ParseWholeNumber(text, 0, high, value);
}

// Small letters only: 'a' gives 10, while 'A' gives -1 like any other character that is no digit.
int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Takes exactly the given number of digits, so leading zeros must be written out. "3b" with two
// digits becomes 3 << 4 | 11 = 59. Sixteen digits fill the value; more would push the first ones
// out.
bool Hex(const std::string& text, size_t digits, uint64_t& value) {
    if (text.size() != digits) return false;
    value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

// Checks the form only. The 64 digits go through Hex in four parts of 16, the most its value can
// hold, and the length is tested first so that substr never starts past the end.
bool Digest(const std::string& text) {
    uint64_t ignored = 0;
    for (size_t at = 0; at < 64; at += 16)
        if (text.size() != 64 || !Hex(text.substr(at, 16), 16, ignored)) return false;
    return true;
}

// Bytes written as pairs of hex digits, at most limit of them.
bool HexBytes(const std::string& text, size_t limit, std::vector<uint8_t>& bytes) {
    // An odd length would leave half a byte and make the loop read past the last digit.
    if (text.size() % 2 != 0 || text.size() > 2 * limit) return false;
    bytes.clear();
    for (size_t at = 0; at < text.size(); at += 2) {
        int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

bool TimeOfDay(const std::string& text, Recording& recording) {
    // A recording writes the time whole: HH:MM:SS.CC.
    platform::ClockTime time;
    if (text.size() != 11 || !ParseTimeOfDay(text, time)) return false;
    recording.hour = time.hour;
    recording.minute = time.minute;
    recording.second = time.second;
    recording.hundredths = time.hundredths;
    return true;
}

// The highest count a run of a week can reach.
constexpr uint64_t HighestCount = StartProgressPoints + MaxRecordedUnits / ProgressUnitsAtLeast;

// What the first line says when it is not a recording's.
std::string FirstLineFault(const std::string& first) {
    // Each test explains a likelier cause before the general answer. The mark is three bytes in
    // front of the text, which an editor may not show.
    if (first.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return "the file begins with a byte-order mark (bytes EF BB BF): save it as plain text "
               "without one";
    // Next has already dropped one carriage return at the end, so a file with the usual pair of
    // line end characters is not caught here.
    if (first.find('\r') != std::string::npos)
        return "the lines end with a carriage return alone: a recording's lines end with a line "
               "feed (a carriage return before it is allowed)";
    const std::string prefix = "QUIBBO recording ";
    // A known format never gets this far, so what follows the prefix is a format not played here:
    // "QUIBBO recording 7" is reported as format "7".
    if (first.compare(0, prefix.size(), prefix) == 0)
        return "this recording is of format \"" + first.substr(prefix.size()) +
               "\", which this QUIBBO cannot play (it plays formats 1 and 2): a newer QUIBBO may";
    return std::string("this is not a QUIBBO recording: its first line must be \"") +
           RecordingMagic + "\"";
}

// Reads the header's lines in their fixed order, then the lines of the run up to its end line. The
// recording is cleared first and filled along the way, so after a false return it holds only part
// of the run and must not be played.
bool ParseLines(Reader& reader, Recording& recording, uint32_t& line, std::string& reason) {
    recording = Recording{};
    std::string current;
    // A limit passed or a failed read takes precedence over the reason given, because the caller
    // saw only an incomplete line and its complaint would mislead.
    auto fail = [&](const std::string& why) {
        line = reader.line;
        reason = why;
        if (reader.tooLarge)
            reason = "the recording is larger than any run's: at most " +
                     std::to_string(MaxPlayedRecordingBytes >> 20) + " MiB are played";
        else if (reader.tooLong)
            reason = "this line is longer than any line of a recording (at most " +
                     std::to_string(MaxRecordingLineBytes) + " characters)";
        else if (reader.failed)
            reason = "the recording could not be read to its end";
        return false;
    };
    bool read = reader.Next(current);
    if (read && current == RecordingMagicVersion1)
        recording.version = 1;
    else if (!read || current != RecordingMagic) {
        reader.tooLong = false; // a first line without end is no recording's: say just that
        return fail(FirstLineFault(current));
    }
    // rfind from position 0 tests only the start of the line. The 72 characters allow for "program
    // " and a version of up to 64.
    if (!reader.Next(current) || current.rfind("program ", 0) != 0 || current.size() > 72)
        return fail("the second line must say which program made the recording: \"program "
                    "VERSION\"");
    recording.program = current.substr(8);
    for (int file = 0; file <= RecordedDataFiles; ++file) {
        // When no line is left the words stay empty, so the file counts as not named and one of
        // the refusals below is reached.
        std::vector<std::string> words;
        if (reader.Next(current)) words = Words(current);
        std::string name = RecordedFileNames[file];
        bool scores = file == RecordedDataFiles;
        bool named = words.size() == 2 && words[0] == name;
        if (named && scores && words[1] == "none") {
            recording.digests[file] = "none";
        } else if (scores && recording.version == 2) {
            // Format 2 has the list's own bytes on this line, where format 1 has a digest. "empty"
            // stands for a list file without bytes, which is not the same as "none", no file at
            // all.
            if (!named ||
                !(words[1] == "empty" || HexBytes(words[1], RecordedListBytes, recording.list)))
                return fail("expected the best scores the run started with: \"scores.hgh\" and "
                            "their 250 bytes in hex, or \"scores.hgh none\"");
            recording.listCarried = recording.listPresent = true;
            if (words[1] == "empty") recording.list.clear();
            // Worked out from the bytes just read, so that digests is filled in the same way for
            // both formats.
            Sha256 sha;
            sha.Add(recording.list.data(), recording.list.size());
            recording.digests[file] = sha.HexDigest();
        } else if (named && Digest(words[1])) {
            recording.digests[file] = words[1];
        } else {
            return fail("expected the digest of " + name + ": \"" + name +
                        " DIGEST\", 64 hex digits of SHA-256" +
                        (scores ? ", or \"scores.hgh none\"" : ""));
        }
    }
    // With "none" format 2 has still told all about its list: there was none. Marking it as
    // carried makes GiveStartingList accept it at once, while in format 1 the flag stays false
    // until a list is given.
    if (recording.version == 2 && !recording.listPresent) recording.listCarried = true;
    bool ended = false;
    // The lowest count and the lowest key wait time the next line may have; both start at 0 and
    // only rise.
    uint32_t last = 0;
    uint64_t lastWait = 0;
    while (reader.Next(current)) {
        if (ended) {
            // One empty line after the end line is let through if nothing comes after it. Should
            // AtEnd have stopped at a fault instead, the flags are looked at after the loop.
            if (current.empty() && reader.AtEnd()) break;
            return fail("nothing may follow the end line");
        }
        std::vector<std::string> words = Words(current);
        if (words.empty()) return fail("an empty line");
        // The time and daily lines carry no count and may stand anywhere before the end line, each
        // once. Whether the two agree is not tested here but in DailyTimeFault.
        if (words[0] == "time") {
            if (recording.timeKnown) return fail("a second time line: the run read the time once");
            if (words.size() != 2 || !TimeOfDay(words[1], recording))
                return fail("expected the time of day the run started with: \"time "
                            "HH:MM:SS.CC\"");
            recording.timeKnown = true;
            continue;
        }
        if (words[0] == "daily") {
            if (recording.daily) return fail("a second daily line: a run is of one day");
            if (words.size() != 2 || !ParseDay(words[1], recording.day))
                return fail("expected the day of a daily run: \"daily YYYY-MM-DD\", a day of "
                            "the calendar");
            recording.daily = true;
            continue;
        }
        // Format 1 ends with "end CODE", without a count, so endKnown and endAt are not set for
        // it; format 2's end line is read further down with the counted lines.
        if (words[0] == "end" && recording.version == 1) {
            uint64_t code = 0;
            if (words.size() != 2 || !Decimal(words[1], 255, code))
                return fail("expected \"end CODE\", the exit code 0 to 255 the run ended with");
            recording.exitCode = static_cast<uint8_t>(code);
            ended = true;
            continue;
        }
        uint64_t at = 0;
        // From here on each line starts with a count. The bound of 32 bits makes the narrowing
        // below exact.
        if (!Decimal(words[0], UINT32_MAX, at))
            return fail("this is not a line QUIBBO knows: a line is \"COUNT WHAT\" (COUNT the "
                        "number of progress points), \"time\"" +
                        std::string(recording.version == 1 ? " or \"end\"" : ""));
        if (at > HighestCount)
            return fail("this count is beyond any run's: a recording tells of at most a week of "
                        "play, count " +
                        std::to_string(HighestCount));
        // Equal counts are allowed, as several inputs may arrive at the same progress point; their
        // order in the file is then kept.
        if (at < last) return fail("the count goes back: each line's count is at least the last");
        last = static_cast<uint32_t>(at);
        RecordedInput input{last, OutsideInput::Byte, 0};
        const std::string what = words.size() >= 2 ? words[1] : "";
        const std::string value = words.size() == 3 ? words[2] : "";
        // Most inputs have three words, so that is the starting assumption; a break, which has no
        // value, sets its own rule. The reason is filled in whether or not it is needed, and used
        // only when ok ends up false.
        bool ok = words.size() == 3;
        std::string why;
        if (what == "byte") {
            ok = ok && Hex(value, 2, input.value);
            why = "this is not a keyboard byte QUIBBO knows: \"COUNT byte HH\", two hex digits";
        } else if (what == "key") {
            input.kind = OutsideInput::BiosKey;
            ok = ok && Hex(value, 4, input.value);
            why = "this is not a key QUIBBO knows: \"COUNT key HHHH\", four hex digits (the scan "
                  "code and the character)";
        } else if (what == "break") {
            input.kind = OutsideInput::Break;
            ok = words.size() == 2;
            why = "expected \"COUNT break\"";
        } else if (what == "waited") {
            input.kind = OutsideInput::KeyWaitEnd;
            ok = ok && Decimal(value, MaxRecordedUnits, input.value);
            // Parsed again with a far wider bound only to choose the message: a proper number that
            // failed the first test is too late, anything else is misspelt. For a good line it
            // yields the same number once more.
            why =
                Decimal(value, UINT64_MAX >> 1, input.value)
                    ? "this key wait ends too late: a recording tells of at most a week of play, " +
                          std::to_string(MaxRecordedUnits) + " timer units"
                    : "expected \"COUNT waited UNITS\", the timer units since the start";
            if (ok && input.value < lastWait)
                return fail("the time goes back: each key wait ends at least as late as the last");
            // Ties the count to the time: at most one progress point for every
            // ProgressUnitsAtLeast units, rounded down, on top of those allowed at the start.
            // Without this a short text could claim far more points than its time has room for.
            if (ok && at > StartProgressPoints + input.value / ProgressUnitsAtLeast)
                return fail(
                    "the count runs ahead of the recording's times: by this key wait's "
                    "time the game passes at most " +
                    std::to_string(StartProgressPoints + input.value / ProgressUnitsAtLeast) +
                    " progress points");
            lastWait = ok ? input.value : lastWait;
        } else if (what == "quit") {
            input.kind = OutsideInput::Quit;
            // The code is written out although only OutsideEndCode is accepted, so any other
            // number is refused and not quietly replaced.
            ok = ok && Decimal(value, 255, input.value) && input.value == OutsideEndCode;
            why = "expected \"COUNT quit 0\": a run ended from outside (its window closed) ends "
                  "with exit code 0";
        } else if (what == "end" && recording.version == 2) {
            uint64_t code = 0;
            if (!ok || !Decimal(value, 255, code))
                return fail("expected \"COUNT end CODE\", the exit code 0 to 255 the run ended "
                            "with");
            recording.exitCode = static_cast<uint8_t>(code);
            recording.endKnown = true;
            recording.endAt = last;
            ended = true;
            // The end and stop lines close the run and are no inputs, so they skip the push at the
            // bottom of the loop.
            continue;
        } else if (what == "stop" && words.size() == 2) {
            // A stopped run has no exit code, hence two words. A stop line with a third word does
            // not match here and is refused below as unknown.
            recording.stopped = true;
            recording.stopAt = last;
            ended = true;
            continue;
        } else {
            ok = false;
            why = "this is not an input QUIBBO knows: after the count comes byte, key, break, "
                  "waited, quit, " +
                  std::string(recording.version == 2 ? "end " : "") + "or stop";
        }
        if (!ok) return fail(why);
        // Tested before the push, so the list can reach the limit but not pass it.
        if (recording.inputs.size() == MaxRecordedInputs)
            return fail("more inputs than any run's: a recording holds at most " +
                        std::to_string(MaxRecordedInputs));
        recording.inputs.push_back(input);
    }
    // The loop ends the same way for a fault as for the end of the text. The empty reason is never
    // seen, since a set flag makes fail put in its own.
    if (reader.tooLarge || reader.tooLong || reader.failed) return fail("");
    if (!ended) return fail("the recording has no end line: it was cut short");
    return true;
}

} // namespace

bool ParseRecording(const char* text, size_t length, Recording& recording, uint32_t& line,
                    std::string& reason) {
    Reader reader;
    reader.text = text;
    reader.length = length;
    // More adds up sizes only for a source, so text in memory has its size tested here, before any
    // of it is read. The recording is left untouched in this case.
    if (length > MaxPlayedRecordingBytes) {
        line = 1;
        reason = "the recording is larger than any run's: at most " +
                 std::to_string(MaxPlayedRecordingBytes >> 20) + " MiB are played";
        return false;
    }
    return ParseLines(reader, recording, line, reason);
}

// The size is not known beforehand, so the limit is applied while reading, piece by piece. The
// source is used only during the call.
bool ParseRecordingPieces(RecordingSource& source, Recording& recording, uint32_t& line,
                          std::string& reason) {
    Reader reader;
    reader.source = &source;
    return ParseLines(reader, recording, line, reason);
}

// Writes the lines ParseLines expects first, in the same order. The digests cover the data files
// alone; for the list, nullptr means that there was no file, and an empty vector a file without
// bytes.
std::string FormatRecordingHeader(const std::string (&digests)[RecordedDataFiles],
                                  const std::vector<uint8_t>* list) {
    std::string text = RecordingMagic;
    text += "\nprogram ";
    text += ProgramVersion;
    text += '\n';
    for (int file = 0; file < RecordedDataFiles; ++file) {
        text += RecordedFileNames[file];
        text += ' ';
        text += digests[file];
        text += '\n';
    }
    // The list itself, so that the recording plays anywhere on a copy of it.
    text += RecordedFileNames[RecordedDataFiles];
    if (list == nullptr) {
        text += " none";
    } else if (list->empty()) {
        // Without this word the line would hold only the file's name, and the reader requires two
        // words.
        text += " empty";
    } else {
        // Small letters, as HexDigit takes no others: the byte 4Fh is written as "4f".
        static const char digits[] = "0123456789abcdef";
        text += ' ';
        for (uint8_t byte : *list) {
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    text += '\n';
    return text;
}

// Each form must match what ParseLines accepts for the same word. Counts and key wait times must
// not go down from one call to the next, which is not checked here but makes the recording
// unreadable later.
void AppendInputLine(std::string& text, uint32_t at, OutsideInput kind, uint64_t value) {
    switch (kind) {
    case OutsideInput::Byte:
        // Padded to two digits, and a key to four, because Hex insists on the exact length: 5 is
        // written as "05". The width is only a minimum, so a value above FFh would come out too
        // long to be read back.
        AppendLine(text, "%u byte %02x", at, static_cast<unsigned>(value));
        break;
    case OutsideInput::BiosKey:
        AppendLine(text, "%u key %04x", at, static_cast<unsigned>(value));
        break;
    case OutsideInput::Break:
        AppendLine(text, "%u break", at);
        break;
    case OutsideInput::Quit:
        AppendLine(text, "%u quit %u", at, static_cast<unsigned>(value));
        break;
    case OutsideInput::KeyWaitEnd:
        AppendLine(text, "%u waited %llu", at, static_cast<unsigned long long>(value));
        break;
    }
}

// The seed holds the time with one byte for each part, the hour on top: 0C22381Bh gives 12, 34, 56
// and 27, written as "time 12:34:56.27".
void AppendTimeLine(std::string& text, uint32_t seed) {
    AppendLine(text, "time %02u:%02u:%02u.%02u", seed >> 24, seed >> 16 & 0xFF, seed >> 8 & 0xFF,
               seed & 0xFF);
}

void AppendDailyLine(std::string& text, const Day& day) {
    text += "daily " + FormatDay(day) + "\n";
}

// Returns an empty text when the run is not a daily one or its time is exactly the one DayTime
// gives for its day. A daily run without a time line is at fault too, and its time is then told as
// "none".
std::string DailyTimeFault(const Recording& recording) {
    if (!recording.daily) return "";
    ClockTime time{recording.hour, recording.minute, recording.second, recording.hundredths};
    if (recording.timeKnown && time == DayTime(recording.day)) return "";
    std::string told = "none";
    if (recording.timeKnown) {
        told.clear();
        // Packs the four parts back into a seed so that the message shows the time just as a
        // recording writes it.
        AppendTimeLine(told, static_cast<uint32_t>(time.hour) << 24 |
                                 static_cast<uint32_t>(time.minute) << 16 |
                                 static_cast<uint32_t>(time.second) << 8 | time.hundredths);
        // Skips the 5 characters of "time " and takes the 11 of the time, which leaves out the
        // line feed.
        told = told.substr(5, 11); // "time HH:MM:SS.CC\n"
    }
    return "the run names the day " + FormatDay(recording.day) + ", whose game starts at " +
           FormatDayTime(recording.day) + ", but its time is " + told +
           ": it is not that day's game";
}

void AppendEndLine(std::string& text, uint32_t at, int exitCode) {
    // Keeps the low byte, the range of 0 to 255 that the reader accepts: -1 is written as 255, and
    // 256 as 0.
    AppendLine(text, "%u end %d", at, exitCode & 0xFF);
}

// Takes the place of the end line for a run that was stopped; the reader accepts nothing after the
// word.
void AppendStopLine(std::string& text, uint32_t at) {
    AppendLine(text, "%u stop", at);
}

} // namespace platform
