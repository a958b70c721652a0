// The contract between the modelled PC (platform/pc/) and a backend, the one header a backend's
// author reads: what a backend supplies, what the PC and the shared host code offer it, and the
// input tap through which a recording sees and steers what comes in from outside. A backend
// carries out namespace backend in one file, platform/NAME/NAME_backend.cpp, and links the
// shared code (platform/pc/, platform/host/) and a file service for platform/pc/files.h
// (platform/os/, over the system calls of platform/posix/ or platform/windows/). The game's modules
// never include this header.
#pragma once

#include <cstdint>

namespace platform {

// --- supplied by each backend, in NAME_backend.cpp ---------------------------------------
namespace backend {

// Timer units (TimerUnitsPerSecond) since a moment of the backend's choosing, never
// decreasing: port 40h and the BIOS tick count read it (ReadClockUnits) at every reading of
// the game's timer. May advance the clock itself (a virtual clock charges each reading).
uint64_t ClockUnits();

// The game waits for about this many more timer units: its timed waits call it (IdleHint)
// between two readings of the timer. May sleep for part of it or advance a virtual clock; the
// caller reads the timer again and decides itself whether the wait is over.
void IdleHint(int32_t units);

// Blocks until input may have arrived: the BIOS key read calls it while the buffer is empty and
// no Ctrl-Break is noted, and looks at the buffer again after every return.
void WaitForKey();

// Takes in whatever input has arrived, without waiting: the game's key check (KeyWaiting)
// calls it before it looks at the buffer.
void PollKeys();

// The BIOS video service calls it after every mode change: 13h opens the display, 03h closes it.
void VideoModeChanged(uint8_t mode);

// Writes text at the text cursor, the console: WriteText calls it for the out-of-memory line
// and "^C".
void WriteText(const char* text);

// The local time of day, as DOS function 2Ch reports it: GetTimeOfDay calls it when the game
// seeds its random numbers. SplitTimeOfDay below does the arithmetic.
void GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

} // namespace backend

// --- offered by the modelled PC to backends ----------------------------------------------

// Puts a key word (scan code << 8 | character) into the BIOS buffer of 15 keys, when a backend
// turns a key press into the character it types; false when the buffer is full and the key is
// lost, as on the PC.
bool PushBiosKey(uint16_t word);

// Empties the BIOS buffer and forgets a held-back extended scan code.
void FlushBiosKeys();

// True when a key, a held-back scan code or a Ctrl-Break waits, like KeyWaiting, but without
// taking input in or counting as a progress point of the game: for a runner's own checks.
bool BiosKeysWaiting();

// Notes a Ctrl-Break for the next ReadBiosKey; a backend calls it for Ctrl with Pause or C.
void NoteBreak();

// True while a handler of the game's is in interrupt vector 9, so that key bytes must go to it
// and not into the BIOS buffer: a backend asks before it turns a key into a character.
bool GameOwnsKeyboard();

// How many times vector 9 has been set; the held keys (platform/host/held_keys.h) follow the
// keyboard's owner by it.
uint32_t KeyboardVectorChanges();

// Delivers one keyboard byte, for every make and break code a backend sees: latches it in port
// 60h and calls the handler in vector 9.
void RaiseKeyboardInterrupt(uint8_t byte);

// The player ended the program from outside the game (closed its window): a recording notes
// it, then the program halts with the code.
[[noreturn]] void EndFromOutside(uint8_t code);

// How many end-of-interrupt commands port 20h has received; tests use it.
uint32_t EndOfInterruptCount();

// Puts a byte into port 60h; RaiseKeyboardInterrupt does it before calling the handler.
void LatchKeyboardData(uint8_t byte);

// The 64 KB of the video segment, which a backend shows in mode 13h at every present.
uint8_t* VideoMemory();

// Counts the DAC loads and mode changes, so a backend can tell that the colours changed.
uint32_t DacGeneration();

// Reads the backend's clock for the PC (the ports and the tick count read the clock only
// through it); the first reading of a run is kept.
uint64_t ReadClockUnits();

// The run's first reading of the clock (0 before it): a recording times its key waits from it.
uint64_t FirstClockUnits();

// The time of day as GetTimeOfDay reports it, from hundredths of a second since a midnight;
// a count past a day wraps to the next.
void SplitTimeOfDay(uint64_t centiseconds, uint8_t& hour, uint8_t& minute, uint8_t& second,
                    uint8_t& hundredths);

// Makes GetTimeOfDay report this time (hundredths of a second since midnight) in place of the
// backend's clock, as a PC's clock set by hand: a daily run's seed (platform/host/daily.h).
// ResetPc gives the answer back to the backend.
void FixTimeOfDay(uint32_t centiseconds);

// Makes RandomBelow return these values first, in order, before the generator goes on;
// scripted runs choose their pieces this way.
void ForceRandomValues(const uint16_t* values, uint16_t count);

// Sets the size that LargestFreeBlock reports (the heap behind it always has room).
void SetReportedFreeMemory(uint32_t bytes);

// Why a file failed, where the file service knows more than the error number tells.
enum class FileCause : uint8_t {
    None,
    NotRegular,        // a FIFO, a device, a socket or a folder where a file should be
    LinkNotAList,      // a symbolic link to something that is not a best-scores list
    LinkToNothing,     // a symbolic link whose target does not exist
    NameTooLong,       // the path is longer than the system allows
    PathThroughFile,   // a part of the path is a file where a folder should be
    FolderNotWritable, // a folder on the way may not be written (RunFailure::where names it)
    NoHome,            // no home folder to keep the best scores in
};

// The longest path a report names, with its end: room for a path longer than the system allows,
// which a report must name whole.
constexpr uint32_t ReportPathBytes = 4352;

// The file operation that failed, as RunError reported it. A backend reads it once the program
// has ended, to tell the player more (platform/host/run_error_text.h).
struct RunFailure {
    uint16_t error;
    char operation[64];
    char file[320];              // the game's name for it
    char path[ReportPathBytes];  // the whole path it stood for, as the file service knew it
    FileCause cause;             // what the file service found, where the number says less
    char where[ReportPathBytes]; // the folder the cause concerns; empty for none
    bool installed;              // one of the installed game's data files (the package's)
};

// The failure RunError reported in this run, or nullptr when there was none.
const RunFailure* LastRunFailure();

// The file service tells what it knows of the file it works on, for the report of a failure
// that follows: the game's name, the whole path it stands for, the cause (None when the number
// says all), the folder the cause concerns (else empty) and whether it is one of the installed
// game's data files. A report about a file of another name names the game's name alone.
void NoteFileInUse(const char* name, const char* path, FileCause cause, const char* where,
                   bool installed);

// The failure of an operation on a file as RunError reports it now: the number, the names, and
// what the file service noted of that file.
void DescribeFailure(uint16_t error, const char* operation, const char* file, RunFailure& failure);

// The report line of a failed file operation, without a line end: "Runtime error 002 at
// LoadPalette klotzo.pal", the file's whole path, and after it the cause where the file service
// found one (": not a regular file"). RunError writes it; a backend's longer report starts with
// it.
void FormatRunErrorReport(const RunFailure& failure, char* line, uint32_t size);

// Puts the modelled PC back to how a fresh process finds it: text mode, the BIOS's vectors,
// empty buffers, nothing allocated, the exit chain empty, no input tap.
void ResetPc();

// Puts every piece of the shared state (the PC and the host code's: held keys, recording) back
// to how a fresh process finds it; a backend calls it before a run that follows another in the
// same process (the headless runner's tests, the desktop's).
void ResetSharedState();

// --- the input tap -------------------------------------------------------------------------

// What the PC takes in from outside, as a recording keeps it.
enum class OutsideInput : uint8_t {
    Byte,       // a byte given to the handler in vector 9
    BiosKey,    // a key word put into the BIOS buffer
    Break,      // a Ctrl-Break
    KeyWaitEnd, // a key read's wait ended (its length paces a playback)
    Quit,       // the program ended from outside
};

// A recording and a playback (platform/host/replay.h) watch and steer the PC's inputs through
// this tap. The PC calls it; with none set, every input goes straight in and nothing is counted.
class InputTap {
  public:
    // An input from the backend on its way in: PushBiosKey, NoteBreak, RaiseKeyboardInterrupt
    // and EndFromOutside ask first. False drops it (a playback gives its own inputs instead).
    virtual bool AdmitOutsideInput(OutsideInput kind, uint32_t value) = 0;

    // One point of the game's own progress (CountProgressPoint): every timer mark, every end of
    // a timed wait, every key check and every key read. A recording places its inputs by them.
    virtual void CountProgressPoint() = 0;

    // The key read found nothing to read. True when the tap waited in the backend's stead (a
    // playback waits as long as the recorded wait did and gives its keys); false, and the read
    // calls backend::WaitForKey.
    virtual bool WaitForKeyInstead() = 0;

    // A key read's wait ended (or the program ended from outside in one).
    virtual void KeyWaitEnded() = 0;

    // The seed the game makes from the time of day (SeedRandom); returns the seed to use.
    virtual uint32_t SeedForRun(uint32_t seed) = 0;

  protected:
    ~InputTap() = default;
};

// Puts the tap in place for the run that follows; nullptr takes it out.
void SetInputTap(InputTap* tap);

} // namespace platform
