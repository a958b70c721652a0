// Recording and playing back the game's outside inputs, by the count of its progress points.
#include "platform/replay.h"

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/run_clock.h"
#include "platform/sha256.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "platform/version.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

// The order is the order of the digest lines in a recording: StartRecording writes it and
// ParseRecording demands it. The scores come last because only the last entry may be "none".
const char* const RecordedFileNames[RecordedDataFiles + 1] = {
    "klotzo.pal", "lev.dat", "yellow.fnx", "klotzo.vpc", "hint1.vpc", "scores.hgh"};

namespace {

enum class Mode : uint8_t { Off, Record, Replay };

Mode Current = Mode::Off;
// Progress points passed so far in this run. A recorded line carries this number, and a playback
// compares its inputs with it.
uint32_t Progress = 0;

// Recording.
std::string Text;

// Playback.
Recording Played;
// Index of the first input not yet given; all before it have been taken from the list.
size_t NextInput = 0;
ReplayStop StopPlayback = nullptr;
// Set while DeliverDue hands over an input, so that TakeOutsideInput lets it through instead of
// dropping it as the viewer's own key.
bool Delivering = false;
bool Escaped = false;
// Set at a key wait without a recorded key, and also on reaching a recorded stop; FinishReplay
// tells the two apart by Played.stopped.
bool RanOut = false;

// An Esc as the keyboard sends it to the handler or puts it into the BIOS buffer.
constexpr uint8_t EscMakeCode = 0x01;
constexpr uint16_t EscBiosWord = 0x011B;

void AppendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppendLine(const char* format, ...) {
    // vsnprintf cuts at 127 characters. The longest line written here, a count, "waited" and a
    // 64-bit number, needs under 40.
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Text += line;
    Text += '\n';
}

[[noreturn]] void StopNow() {
    if (StopPlayback != nullptr) StopPlayback();
    Halt(0); // a stop that returned: end the program all the same
}

// Gives every input placed at or before the current count.
void DeliverDue() {
    // Inputs may share a count, so one call can give several: with counts 5, 5 and 7 and Progress
    // at 5, the first two go out and NextInput stops at the third.
    while (NextInput < Played.inputs.size() && Played.inputs[NextInput].at <= Progress) {
        // NextInput moves on before the input is handed over, so a Quit, which never gets back to
        // this loop, still counts as given when FinishReplay looks.
        const RecordedInput& input = Played.inputs[NextInput++];
        Delivering = true;
        switch (input.kind) {
        case RecordedInput::Byte:
            RaiseKeyboardInterrupt(static_cast<uint8_t>(input.value));
            break;
        case RecordedInput::BiosKey:
            PushBiosKey(static_cast<uint16_t>(input.value));
            break;
        case RecordedInput::Break:
            NoteBreak();
            break;
        case RecordedInput::KeyWaitEnd:
            break; // only paces a key wait; here the game found its key without waiting
        case RecordedInput::Quit:
            // Halt does not return, so the flag has to be cleared here and not after the switch.
            Delivering = false;
            Halt(static_cast<uint8_t>(input.value));
        }
        Delivering = false;
    }
    // A recorded stop comes only after the last input, even when both carry the same count,
    // because the loop above has run first.
    if (Played.stopped && NextInput == Played.inputs.size() && Progress >= Played.stopAt) {
        RanOut = true;
        StopNow();
    }
}

// The digest of a file as the game reads it, through the file service (so a name in another
// case stands for it as it does for the game); false when it cannot be read.
bool GameFileSha256(const char* name, std::string& digest) {
    FileHandle handle = 0;
    if (OpenFileForReading(name, handle) != 0) return false;
    Sha256 sha;
    uint8_t chunk[16384];
    uint16_t done = 0;
    bool ok = true;
    // A read shorter than the chunk marks the end. A file of exactly 16384 bytes takes a second
    // read that yields 0. The chunk size must stay within the 16 bits of done.
    do {
        ok = ReadFile(handle, chunk, sizeof chunk, done) == 0;
        if (ok) sha.Add(chunk, done);
    } while (ok && done == sizeof chunk);
    // The close stands first in the condition so that the handle is released after a failed read
    // too.
    ok = CloseFile(handle) == 0 && ok;
    if (ok) digest = sha.HexDigest();
    return ok;
}

// --- reading a recording's text -----------------------------------------------------------

struct Reader {
    const char* text;
    size_t length;
    size_t position = 0;
    uint32_t line = 0;

    // The next line without its end; false at the end of the text.
    // At the end, the line counts on, to the one that is missing.
    bool Next(std::string& out) {
        if (position >= length) {
            ++line;
            return false;
        }
        size_t end = position;
        while (end < length && text[end] != '\n')
            ++end;
        out.assign(text + position, end - position);
        if (!out.empty() && out.back() == '\r') out.pop_back();
        // Steps over the line end. After a last line without one, position is length + 1, so tests
        // for the end must use >=.
        position = end + 1;
        ++line;
        return true;
    }
};

// Splits at spaces only. Runs of spaces count as one and those at either end vanish; a tab stays
// part of its word.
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

// Digits only, no sign, and at most high. Nineteen digits stay below 2^64, so the sum cannot wrap
// before it is compared. On false, value may hold a partial result.
bool Decimal(const std::string& text, uint64_t high, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= high;
}

// Exactly the given number of lower-case digits, as AppendLine's %02x and %04x write them: "1c"
// gives 1 * 16 + 12 = 28. More than 16 digits would not fit value.
bool Hex(const std::string& text, size_t digits, uint64_t& value) {
    if (text.size() != digits) return false;
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

// Checks the form only. CheckRecordingFolder later compares digests as plain text, so just one
// spelling is let in.
bool Digest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Two digits from low to high.
bool TwoDigits(const char* text, uint64_t high, uint8_t& value) {
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
    value = static_cast<uint8_t>((text[0] - '0') * 10 + (text[1] - '0'));
    return value <= high;
}

bool TimeOfDay(const std::string& text, Recording& recording) {
    // HH:MM:SS.CC
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    // The fields start at 0, 3, 6 and 9, as in "07:05:09.30". They are stored as they are read, so
    // a bad later field leaves the earlier ones set; the caller then rejects the whole recording.
    return TwoDigits(&text[0], 23, recording.hour) && TwoDigits(&text[3], 59, recording.minute) &&
           TwoDigits(&text[6], 59, recording.second) &&
           TwoDigits(&text[9], 99, recording.hundredths);
}

} // namespace

// Expects the magic line, the program line and six digest lines in fixed order, then inputs and at
// most one time line, closed by an end or a stop. On false, recording may be partly filled and
// must not be played.
bool ParseRecording(const char* text, size_t length, Recording& recording, uint32_t& line,
                    std::string& reason) {
    recording = Recording{};
    Reader reader{text, length};
    std::string current;
    // Takes the line number from the reader at the moment of the call, so it names the line read
    // last, or the missing one after the text's end.
    auto fail = [&](const std::string& why) {
        line = reader.line;
        reason = why;
        return false;
    };
    if (!reader.Next(current) || current != RecordingMagic)
        return fail(std::string("not a QUIBBO recording: the first line must be \"") +
                    RecordingMagic + "\"");
    // "program " is 8 characters, which leaves up to 64 for the version. The version is kept but
    // not compared with this program's.
    if (!reader.Next(current) || current.rfind("program ", 0) != 0 || current.size() > 72)
        return fail("the second line must be \"program VERSION\"");
    recording.program = current.substr(8);
    for (int file = 0; file <= RecordedDataFiles; ++file) {
        std::vector<std::string> words;
        // At the end of the text words stays empty, and the size test below reports the missing
        // line.
        if (reader.Next(current)) words = Words(current);
        bool absent = file == RecordedDataFiles && words.size() == 2 && words[1] == "none";
        if (words.size() != 2 || words[0] != RecordedFileNames[file] ||
            (!absent && !Digest(words[1])))
            return fail(std::string("expected \"") + RecordedFileNames[file] + " DIGEST\"" +
                        (file == RecordedDataFiles ? " or \"scores.hgh none\"" : "") +
                        ", 64 lower-case hex digits of SHA-256");
        recording.digests[file] = words[1];
    }
    bool ended = false;
    uint32_t last = 0;
    while (reader.Next(current)) {
        if (ended) {
            // One blank last line is let pass: in "end 0" followed by two line ends, the second
            // yields an empty line with the reader already at the end.
            if (current.empty() && reader.position >= length) break;
            return fail("nothing may follow the end line");
        }
        std::vector<std::string> words = Words(current);
        if (words.empty()) return fail("an empty line");
        if (words[0] == "time") {
            if (recording.timeKnown) return fail("a second time line");
            if (words.size() != 2 || !TimeOfDay(words[1], recording))
                return fail("expected \"time HH:MM:SS.CC\"");
            recording.timeKnown = true;
            continue;
        }
        if (words[0] == "end") {
            uint64_t code = 0;
            if (words.size() != 2 || !Decimal(words[1], 255, code))
                return fail("expected \"end CODE\", an exit code 0 to 255");
            recording.exitCode = static_cast<uint8_t>(code);
            ended = true;
            continue;
        }
        uint64_t at = 0;
        if (!Decimal(words[0], UINT32_MAX, at))
            return fail("expected \"COUNT WHAT [VALUE]\", \"time\" or \"end\"; a COUNT is a "
                        "number of progress points");
        // Equal counts are allowed, falling ones are not: DeliverDue stops at the first input that
        // is not due, so a smaller count behind it would be given late.
        if (at < last) return fail("the count goes back");
        last = static_cast<uint32_t>(at);
        RecordedInput input{last, RecordedInput::Byte, 0};
        // A line of a single word falls back to words[0] to avoid reading past the vector. That
        // word is a number here, matches no name, and so fails.
        const std::string& what = words[1 < words.size() ? 1 : 0];
        bool ok = words.size() >= 2;
        if (what == "byte") {
            ok = ok && words.size() == 3 && Hex(words[2], 2, input.value);
        } else if (what == "key") {
            input.kind = RecordedInput::BiosKey;
            ok = ok && words.size() == 3 && Hex(words[2], 4, input.value);
        } else if (what == "break") {
            input.kind = RecordedInput::Break;
            ok = ok && words.size() == 2;
        } else if (what == "waited") {
            input.kind = RecordedInput::KeyWaitEnd;
            ok = ok && words.size() == 3 && Decimal(words[2], UINT64_MAX >> 8, input.value);
        } else if (what == "quit") {
            input.kind = RecordedInput::Quit;
            ok = ok && words.size() == 3 && Decimal(words[2], 255, input.value);
        } else if (what == "stop" && words.size() == 2) {
            recording.stopped = true;
            recording.stopAt = last;
            ended = true;
            continue;
        } else {
            ok = false;
        }
        if (!ok)
            return fail("expected COUNT then \"byte HH\", \"key HHHH\", \"break\", \"waited "
                        "UNITS\", \"quit CODE\" or \"stop\"");
        recording.inputs.push_back(input);
    }
    // The closing line is the proof that the text is whole; without it a file truncated at a line
    // end would pass for a shorter run.
    if (!ended) return fail("the recording has no end line: it was cut short");
    return true;
}

bool CheckRecordingFolder(const Recording& recording, std::string& reason) {
    for (int file = 0; file <= RecordedDataFiles; ++file) {
        const char* name = RecordedFileNames[file];
        std::string digest;
        bool present = GameFileSha256(name, digest);
        // A file that cannot be read counts as absent, and "none" then matches only a recording
        // made without it.
        if (!present) digest = "none";
        if (digest == recording.digests[file]) continue;
        if (file == RecordedDataFiles)
            reason = recording.digests[file] == "none"
                         ? "the recorded run started without scores.hgh, and this folder has one"
                     : !present
                         ? "the recorded run started with a scores.hgh, and this folder has none"
                         : "scores.hgh differs from the list the recorded run started with";
        else
            reason =
                std::string(name) + (present ? " differs from the one the recording was made with"
                                             : " is missing (the recording was made with one)");
        return false;
    }
    return true;
}

bool LoadRecording(const char* path, Recording& recording, std::string& message) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        message = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    // fread gives 0 both at the end and on an error, so the error flag decides, and it has to be
    // asked before the file is closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        message = std::string("cannot read ") + path;
        return false;
    }
    uint32_t line = 0;
    std::string reason;
    if (!ParseRecording(text.data(), text.size(), recording, line, reason)) {
        message = std::string(path) + ":" + std::to_string(line) + ": " + reason;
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
    // Buffered bytes may reach the disk only at the close, so its result counts too. It is called
    // first below, so the file is closed after a short write as well.
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

// Clears any earlier run, then writes the head of the text in the order ParseRecording reads it.
// Input lines are appended after it as the run goes on.
void StartRecording() {
    ResetReplay();
    Current = Mode::Record;
    Text = RecordingMagic;
    Text += "\nprogram ";
    Text += ProgramVersion;
    Text += '\n';
    for (const char* name : RecordedFileNames) {
        std::string digest;
        if (!GameFileSha256(name, digest)) digest = "none";
        Text += name;
        Text += ' ';
        Text += digest;
        Text += '\n';
    }
}

std::string FinishRecording(int exitCode, bool stopped) {
    if (Current != Mode::Record) return std::string();
    if (stopped)
        AppendLine("%u stop", Progress);
    else
        AppendLine("end %d", exitCode & 0xFF);
    Current = Mode::Off;
    return Text;
}

void StartReplay(const Recording& recording, ReplayStop stop) {
    // The reset comes first because it empties Played and StopPlayback, which are set below.
    ResetReplay();
    Current = Mode::Replay;
    Played = recording;
    StopPlayback = stop;
}

ReplayOutcome FinishReplay(int exitCode) {
    // The order of the tests matters. An Esc normally leaves inputs ungiven, which would otherwise
    // read as Differs, so it is asked first. RanOut without a recorded stop means a key wait found
    // nothing. After that, inputs left over, a recorded stop that was not reached, or another exit
    // code each mean Differs; the exit code is not compared for a stopped recording, which has
    // none.
    ReplayOutcome outcome = Escaped                            ? ReplayOutcome::Escaped
                            : RanOut && !Played.stopped        ? ReplayOutcome::RanOut
                            : NextInput < Played.inputs.size() ? ReplayOutcome::Differs
                            : Played.stopped != RanOut         ? ReplayOutcome::Differs
                            : !Played.stopped && exitCode != Played.exitCode
                                ? ReplayOutcome::Differs
                                : ReplayOutcome::Complete;
    Current = Mode::Off;
    return outcome;
}

bool ReplayHasInputs() {
    // A recorded stop counts as something still to give, since DeliverDue has to carry it out
    // after the last input.
    return Current == Mode::Replay && (NextInput < Played.inputs.size() || Played.stopped);
}

bool RecordingRun() {
    return Current == Mode::Record;
}

bool ReplayingRun() {
    return Current == Mode::Replay;
}

void ResetReplay() {
    Current = Mode::Off;
    Progress = 0;
    Text.clear();
    Played = Recording{};
    NextInput = 0;
    StopPlayback = nullptr;
    Delivering = Escaped = RanOut = false;
}

bool TakeOutsideInput(RecordedInput::Kind kind, uint32_t value) {
    // Must come before the playback test: recorded inputs arrive while the mode is Replay and
    // would be dropped there. True lets the caller pass the input on.
    if (Delivering || Current == Mode::Off) return true;
    if (Current == Mode::Replay) {
        if ((kind == RecordedInput::Byte && value == EscMakeCode) ||
            (kind == RecordedInput::BiosKey && value == EscBiosWord)) {
            // Noted before the stop, which does not return; FinishReplay reads it afterwards.
            Escaped = true;
            StopNow();
        }
        return false;
    }
    switch (kind) {
    case RecordedInput::Byte:
        AppendLine("%u byte %02x", Progress, value);
        break;
    case RecordedInput::BiosKey:
        AppendLine("%u key %04x", Progress, value);
        break;
    case RecordedInput::Break:
        AppendLine("%u break", Progress);
        break;
    case RecordedInput::Quit:
        AppendLine("%u quit %u", Progress, value);
        break;
    // NoteKeyWaitEnded writes this line itself, with a 64-bit time that would not fit value here.
    case RecordedInput::KeyWaitEnd:
        break;
    }
    return true;
}

void ProgressPoint() {
    // Inputs are given before the count rises. One recorded after three points carries the count
    // 3, and a playback gives it at the fourth point, while Progress is still 3.
    if (Current == Mode::Replay) DeliverDue();
    if (Current != Mode::Off) ++Progress;
}

void ReplayKeyWait() {
    // Looks ahead for the line that ends this wait, among the inputs already due, without taking
    // anything from the list; DeliverDue does that after the wait.
    size_t wait = NextInput;
    while (wait < Played.inputs.size() && Played.inputs[wait].at <= Progress &&
           Played.inputs[wait].kind != RecordedInput::KeyWaitEnd)
        ++wait;
    if (NextInput == Played.inputs.size() || Played.inputs[NextInput].at > Progress) {
        // The game waits for a key and the recording has none for it here.
        RanOut = true;
        StopNow();
    }
    // As long as the recorded wait lasted, on this backend's clock: the window stays responsive
    // meanwhile, and a runner's captures fall at the moments they fell in the recorded run.
    if (wait < Played.inputs.size() && Played.inputs[wait].at <= Progress) {
        // A time since the run's first clock reading, not a length. With 5000 recorded and 3200
        // elapsed, 1800 units remain; a playback that is already later does not wait at all.
        uint64_t until = Played.inputs[wait].value;
        for (;;) {
            uint64_t elapsed = ReadClockUnits() - FirstClockUnits();
            if (elapsed >= until) break;
            uint64_t missing = until - elapsed;
            // IdleHint takes 32 bits, so a longer rest is asked for in pieces. The loop reads the
            // clock again each time, and that alone decides when the wait is over.
            IdleHint(missing > INT32_MAX ? INT32_MAX : static_cast<int32_t>(missing));
        }
    }
    // The keys of the wait, and the wait's own line after them.
    DeliverDue();
}

void NoteKeyWaitEnded() {
    if (Current != Mode::Record) return;
    // Read before FirstClockUnits is asked, since this may be the run's first reading; the time is
    // then 0.
    uint64_t now = ReadClockUnits();
    AppendLine("%u waited %llu", Progress,
               static_cast<unsigned long long>(now - FirstClockUnits()));
}

// The seed holds one field in each byte, hour on top: 13:05:09.42 is 0x0D05092A. Recording unpacks
// it into the time line and playback packs it again. A recording without a time line leaves the
// caller's seed as it is.
uint32_t RecordedSeed(uint32_t seed) {
    if (Current == Mode::Record) {
        AppendLine("time %02u:%02u:%02u.%02u", seed >> 24, seed >> 16 & 0xFF, seed >> 8 & 0xFF,
                   seed & 0xFF);
    } else if (Current == Mode::Replay && Played.timeKnown) {
        seed = static_cast<uint32_t>(Played.hour) << 24 |
               static_cast<uint32_t>(Played.minute) << 16 |
               static_cast<uint32_t>(Played.second) << 8 | Played.hundredths;
    }
    return seed;
}

void EndFromOutside(uint8_t code) {
    // When this ends a key wait, a playback waits as long before it ends there too.
    NoteKeyWaitEnded();
    // Written after the wait's line and with the same count, so ReplayKeyWait finds the wait's end
    // first and DeliverDue then halts with this code. The result is not needed: the program ends
    // in every mode.
    TakeOutsideInput(RecordedInput::Quit, code);
    Halt(code);
}

void TimerProgress() {
    ProgressPoint();
}

} // namespace platform
